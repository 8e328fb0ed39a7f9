#pragma once
// What the sidebar lists, built fresh from the library and the window's lists on every rebuild:
// the seven sections in their order with their rows, counts, formats, DAWs, folders, saved
// searches and makers. Nothing here keeps state.

#include "Orrelin/MainWindow/Content/LibraryQuery.h"
#include "Orrelin/MainWindow/Sidebar/SidebarRow.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/Library.h"
#include "PluginCore/Model/PluginFormat.h"
#include "PluginCore/Search/LibraryLookup.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qel {

class ContentViewSettings;
class Store;

// The numbers of the "Bibliothek" rows.
struct SidebarCounts {
    std::size_t all = 0;
    std::size_t favorites = 0;
    // One entry per sidebar format, in that order.
    std::vector<std::pair<PluginFormat, std::size_t>> formats;
    std::size_t rosetta = 0;
    std::size_t disabled = 0;
    std::size_t hidden = 0;

    // One pass over the visible plug-ins and one over the library's. With the library's lookup
    // (made over this very library) no plug-in is looked up by its id.
    static SidebarCounts of(const Library& library, const PluginRefs& visible,
                            const std::vector<PluginFormat>& sidebarFormats, bool showSystem,
                            const LibraryLookup* lookup = nullptr);
    bool operator==(const SidebarCounts&) const = default;
};

struct SidebarInput {
    // The document the counts, folders and saved searches come from; must outlive the rows' use.
    const Library* library = nullptr;
    // The plug-ins the window shows at all, in stored order.
    PluginRefs visiblePlugins;
    // The formats of "sidebarPluginFormats", already in the sidebar's order.
    std::vector<PluginFormat> sidebarFormats;
    // "showSystemComponents".
    bool showSystem = false;
    std::set<DAWTarget> installedDAWs;
    // The makers matching the sidebar's filter, favourites first, as memoised in the store; none
    // when absent.
    std::shared_ptr<const std::vector<MakerGroup>> makers;
    std::function<bool(const std::string&)> isFavoriteManufacturer;
    // Counted already (memoised); counted from the fields above when absent.
    std::shared_ptr<const SidebarCounts> counts;

    // From the store and the window's queries, as the main window holds them. The counts and the
    // matching makers are memoised in the store until the library changes, so a rebuild after a
    // change of the window's state costs little.
    static SidebarInput from(const LibraryQuery& query, const ContentViewSettings& settings);

    const std::vector<MakerGroup>& makerGroups() const;
    // Whether this input lists the very rows `other` does, told without building them: both hold
    // the store's memoised counts and makers, which the store drops on every change of the
    // library, and they agree on everything else the rows show.
    bool listsSameRowsAs(const SidebarInput& other) const;
};

class SidebarContent {
public:
    static constexpr const char* rosettaHelp =
        "Plugins, die nur für Intel installiert sind. Auf Apple Silicon laden sie nur in einer DAW, "
        "die unter Rosetta läuft.";
    static constexpr const char* healthWindowHelp =
        "Eigenes Fenster: Rosetta-Plugins, Mehrfachinstallationen, VST2 neben VST3, Quarantäne und "
        "Ableton-Sets";
    static constexpr const char* newFolderHelp =
        "Neuen Ordner anlegen. Karten hierher ziehen legt einen Ordner mit ihnen an.";
    static constexpr const char* firstFolderTitle = "Ordner anlegen, z. B. «Vocals»";
    static constexpr const char* newFolderTitle = "Neuer Ordner";
    static constexpr const char* noMakersText = "Keine Hersteller gefunden";

    static std::vector<SidebarRow> rows(const SidebarInput& input);

    // The section's header text; also a string-table key.
    static const char* title(SidebarSection section);
};

} // namespace qel
