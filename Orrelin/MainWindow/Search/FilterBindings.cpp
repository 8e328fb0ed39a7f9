/*
 * Applies one filter edit at a time to the caller's ContentViewState and keeps nothing between
 * calls. An edit of the search text or the maker may also move the sidebar section, so that it
 * goes on matching the filters.
 */
#include "Orrelin/MainWindow/Search/FilterBindings.h"

#include "Orrelin/MainWindow/Sidebar/SidebarSelection.h"
#include "PluginCore/Classification/PluginChannels.h"

namespace qel::filters {

namespace {

// erase() returns how many elements it removed, so 0 means the value was absent and must be added.
// For example, toggling "EQ" in a set holding only "EQ" empties it, and toggling it again puts it
// back.
template <typename Set, typename Value> void toggle(Set& set, const Value& value) {
    if (!set.erase(value))
        set.insert(value);
}

} // namespace

void writeSearch(ContentViewState& state, std::string text) {
    state.search = std::move(text);
    state.makerCategories.clear();
    if (sidebar::isPanelSection(state.section))
        state.section = std::string(sidebar::all);
}

// The section is rebuilt from the maker just stored, so that assignment has to come first. Only a
// section that already names a maker is changed: it moves to the new maker, or to the full list
// for allManufacturers.
void writeManufacturer(ContentViewState& state, std::string manufacturer) {
    state.manufacturer = std::move(manufacturer);
    state.makerCategories.clear();
    state.selectedCategories.clear();
    if (state.section.starts_with(sidebar::makerPrefix))
        state.section = state.manufacturer == ContentViewState::allManufacturers
                            ? std::string(sidebar::all)
                            : sidebar::maker(state.manufacturer);
}

void writeFormat(ContentViewState& state, std::string format) {
    state.format = std::move(format);
    state.makerCategories.clear();
}

void writeChannels(ContentViewState& state, PluginChannels::Filter channels) {
    state.channels = channels;
    state.makerCategories.clear();
}

void writeEngine(ContentViewState& state, ProToolsDSP::Filter engine) {
    state.engine = engine;
    state.makerCategories.clear();
}

void toggleCategory(ContentViewState& state, const std::string& category) {
    state.makerCategories.clear();
    toggle(state.selectedCategories, category);
}

void toggleSubtype(ContentViewState& state, PluginSubtype subtype) {
    state.makerCategories.clear();
    toggle(state.selectedSubtypes, subtype);
}

void resetSubtypes(ContentViewState& state) {
    state.selectedSubtypes.clear();
}

} // namespace qel::filters
