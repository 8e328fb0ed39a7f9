#pragma once
// The edits the browser controls make to the filter state. Every edit also empties the per-maker
// categories, which belong to one combination of filters only.

#include "Orrelin/MainWindow/Content/ContentViewState.h"
#include "PluginCore/Classification/PluginChannels.h"

#include <string>

namespace qel::filters {

// Typing leaves a workspace panel for the full result list, even when the text is empty.
void writeSearch(ContentViewState& state, std::string text);
// Empties the categories as well; a maker selection in the sidebar follows the new maker.
void writeManufacturer(ContentViewState& state, std::string manufacturer);
void writeFormat(ContentViewState& state, std::string format);
void writeChannels(ContentViewState& state, PluginChannels::Filter channels);
void writeEngine(ContentViewState& state, ProToolsDSP::Filter engine);

// Selected sub-types stay; the criteria only stop passing those whose category is off.
void toggleCategory(ContentViewState& state, const std::string& category);
void toggleSubtype(ContentViewState& state, PluginSubtype subtype);
void resetSubtypes(ContentViewState& state);

} // namespace qel::filters
