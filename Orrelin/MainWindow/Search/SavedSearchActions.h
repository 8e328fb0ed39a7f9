#pragma once
// Moving criteria between the library window's state and a saved search.

#include "Orrelin/MainWindow/Content/ContentViewSettings.h"
#include "Orrelin/MainWindow/Content/ContentViewState.h"
#include "Orrelin/MainWindow/Content/LibraryQuery.h"
#include "PluginCore/Model/SavedPluginSearch.h"

namespace qel {

// Loads the saved search's criteria into the state and the persisted settings it names (system
// components, maker grouping). `section` stays on the saved search; its compatible formats are
// read from the saved search while it is selected, not copied.
void applySearch(ContentViewState& state, ContentViewSettings& settings, const SavedPluginSearch& search);

// Opens the saved-search editor with the current criteria of the typed search text, under a
// fresh id and the selected saved search's name (empty when none is selected).
void saveCurrentSearch(ContentViewState& state, const LibraryQuery& query);

} // namespace qel
