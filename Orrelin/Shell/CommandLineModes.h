#pragma once
// The executable's command-line tools. Each prints its result, never touches the library and
// returns the process's status: 0, or CommandLine::failureStatus when it could not do its job.

#include "Platform/Platform.h"
#include "PluginCore/Web/WebAccess.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace qel {

struct CommandLineModes {
    // The curated image sources of the makers, pretty-printed with sorted keys, and a line feed.
    static int artworkSourcesJSON(std::ostream& out, std::ostream& err);
    // Scans the standard plug-in folders and prints the plug-ins in the library document's form,
    // pretty-printed with sorted keys, and a line feed. The scan's problems go to `err`, one line
    // each, so that a list missing a folder never passes for a whole one.
    static int scanJSON(const platform::Platform& platform, std::ostream& out, std::ostream& err);
    // Holds FL Studio's port "QEL Orrelin" for `seconds` (checked by the command line), writes the
    // script's feedback to the status file and, with `commands`, forwards requests dropped into
    // the probe folder. `appFolder` is the application's "QELOrrelin" folder. A port that cannot
    // be opened, or a wait cut short, is a failure.
    static int flMidiProbe(int seconds, bool commands, const platform::Platform& platform,
                           const std::filesystem::path& appFolder, std::ostream& out, std::ostream& err);
    // Fetches one product page and prints a line per product found ("Produkt: … | Preis: … |
    // Bild: … | Quelle: …"). A page that cannot be fetched or read prints the reason on `out` and
    // gives status 1, so a failed look-up never passes for a success.
    static int inspectPage(const std::string& address, const std::optional<std::string>& expectedName,
                           std::ostream& out, const WebAccess& access = {});
    // Researches one product on its maker's site ("website" first) and prints the pages checked
    // ("Geprüft: …"), a line per product (name | price | picture or summary | page) and the notes.
    // A run that found nothing because its pages failed gives status 1.
    static int research(const std::string& manufacturer, const std::string& name, const std::string& website,
                        std::ostream& out, const WebAccess& access = {});
    // Prints the product's pages found from the maker's home page, one a line, or that none fits;
    // an unreadable home page prints why and gives status 1.
    static int discoverProduct(const std::string& homepage, const std::string& name, std::ostream& out,
                               const WebAccess& access = {});
};

} // namespace qel
