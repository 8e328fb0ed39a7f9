#pragma once
// The pictures that the value section brings into a plug-in's gallery: one downloaded from a web
// address and one imported from a file, the limits a file must keep, and what the address field
// is filled with when the section comes on screen.

#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Model/PluginImage.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qel {

struct ImageAdoption {
    ImageAdoption() = delete;

    static constexpr std::uintmax_t maximumFileBytes = 5'000'000;
    static constexpr const char* importSourcePrefix = "Eigener Import: ";
    static constexpr const char* loadFailedTitle = "Bild konnte nicht geladen werden";
    static constexpr const char* importFailedTitle = "Bild konnte nicht importiert werden";
    // A chosen file that is no picture says so rather than claiming it is too large.
    static constexpr const char* notAnImageMessage =
        "Die gewählte Datei ist kein lesbares Bild (PNG, JPEG, WebP oder GIF).";

    // Adds the downloaded picture (the address as given, the page it belongs to) and gives a
    // plug-in without a web site that page.
    static void addDownloaded(PluginDetails& draft, const std::string& file, const std::string& address,
                              const std::optional<std::string>& page);
    // Adds the imported picture under "Eigener Import: " and the file's name.
    static void addImported(PluginDetails& draft, const std::string& file, const std::string& fileName);

    // The cover's source as an absolute public address, unless it is a PDF; else empty.
    static std::string addressField(const PluginDetails& draft);
};

} // namespace qel
