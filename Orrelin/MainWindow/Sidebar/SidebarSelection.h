#pragma once
// The sidebar selection of the library window is one string: "all", "favorites", "missing",
// "rosetta", "myDAWs", a panel section, or a prefix ("format:", "daw:", "maker:", "folder:",
// "saved:") followed by an identifier. Prefix tests are case-sensitive.

#include "Orrelin/MainWindow/Content/ContentViewState.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/Library.h"
#include "PluginCore/Model/PluginFormat.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::sidebar {

inline constexpr std::string_view all = "all";
inline constexpr std::string_view favorites = "favorites";
inline constexpr std::string_view missing = "missing";
inline constexpr std::string_view rosetta = "rosetta";
inline constexpr std::string_view myDAWs = "myDAWs";

inline constexpr std::string_view formatPrefix = "format:";
inline constexpr std::string_view dawPrefix = "daw:";
inline constexpr std::string_view makerPrefix = "maker:";
inline constexpr std::string_view folderPrefix = "folder:";
inline constexpr std::string_view savedPrefix = "saved:";

// Selections that show a workspace panel in place of the result list.
inline constexpr std::array<std::string_view, 6> panelSections{
    "purchases", "backup", "cleanup", "artworkSources", "disabledPlugins", "hiddenPlugins"};
bool isPanelSection(std::string_view section);

inline std::string format(PluginFormat f) {
    return std::string(formatPrefix) + rawValue(f);
}
inline std::string daw(DAWTarget target) {
    return std::string(dawPrefix) + rawValue(target);
}
inline std::string maker(std::string_view name) {
    return std::string(makerPrefix) + std::string(name);
}
inline std::string folder(std::string_view id) {
    return std::string(folderPrefix) + std::string(id);
}
inline std::string saved(std::string_view id) {
    return std::string(savedPrefix) + std::string(id);
}

// `section`, or `restoredScope` while a saved search is selected.
const std::string& effectiveScope(const ContentViewState& state);

// The first saved search (or folder) whose encoded selection equals `section`; none when it no
// longer exists. Valid until the library changes.
const SavedPluginSearch* activeSavedSearch(const ContentViewState& state, const Library& library);
const PluginFolder* activeFolder(const ContentViewState& state, const Library& library);

// The DAW of the effective scope; none for any other scope or an unknown raw value.
std::optional<DAWTarget> selectedDAW(const ContentViewState& state);

// The formats of the "sidebarPluginFormats" setting, each once, in the sidebar's order AAX, AU,
// VST3, VST, Logic, REAPER. Pieces must be exact raw values; blanks are not trimmed.
std::vector<PluginFormat> sidebarFormatItems(std::string_view setting);

} // namespace qel::sidebar
