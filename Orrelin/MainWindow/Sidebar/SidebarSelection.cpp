/*
 * Takes the selection string apart: a prefix decides the kind, and the rest is an identifier
 * looked up in the library or among raw enum values. A saved search lies over another scope, so
 * effectiveScope then answers with the restored one and selectedDAW reads through it. The lookups
 * of saved searches and folders use the section itself.
 */
#include "Orrelin/MainWindow/Sidebar/SidebarSelection.h"

#include "PluginCore/Support/CommaList.h"

#include <algorithm>
#include <set>

namespace qel::sidebar {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// For the prefix "folder:" the section "folder:42" gives the id "42". The result points into the
// vector, so it must not be kept once that vector changes. A list that is absent gives null just
// as an unknown id does.
template <typename Item>
const Item* findSelected(const std::optional<std::vector<Item>>& items, std::string_view prefix,
                         const std::string& section) {
    if (!items || !startsWith(section, prefix))
        return nullptr;
    const std::string_view id = std::string_view(section).substr(prefix.size());
    for (const auto& item : *items)
        if (item.id == id)
            return &item;
    return nullptr;
}

} // namespace

bool isPanelSection(std::string_view section) {
    return std::find(panelSections.begin(), panelSections.end(), section) != panelSections.end();
}

const std::string& effectiveScope(const ContentViewState& state) {
    return startsWith(state.section, savedPrefix) ? state.restoredScope : state.section;
}

const SavedPluginSearch* activeSavedSearch(const ContentViewState& state, const Library& library) {
    return findSelected(library.savedSearches, savedPrefix, state.section);
}

const PluginFolder* activeFolder(const ContentViewState& state, const Library& library) {
    return findSelected(library.folders, folderPrefix, state.section);
}

std::optional<DAWTarget> selectedDAW(const ContentViewState& state) {
    // With the section "saved:x" and the restored scope "daw:y", the raw value examined is "y".
    const std::string& scope = effectiveScope(state);
    if (!startsWith(scope, dawPrefix))
        return std::nullopt;
    return dawTargetFromRaw(std::string_view(scope).substr(dawPrefix.size()));
}

std::vector<PluginFormat> sidebarFormatItems(std::string_view setting) {
    // The set drops repeats, and pieces that name no format are skipped. The order within the
    // setting is lost here; the fixed array below decides it, so a setting with VST before AU
    // still gives AU first.
    std::set<PluginFormat> chosen;
    for (std::string_view piece : text::commaSeparated(setting))
        if (auto f = pluginFormatFromRaw(piece))
            chosen.insert(*f);
    static constexpr std::array<PluginFormat, 6> order{PluginFormat::aax,   PluginFormat::au,
                                                       PluginFormat::vst3,  PluginFormat::vst,
                                                       PluginFormat::logic, PluginFormat::reaper};
    std::vector<PluginFormat> items;
    for (auto f : order)
        if (chosen.contains(f))
            items.push_back(f);
    return items;
}

} // namespace qel::sidebar
