#pragma once
// The launcher's own view state: which slot's editor, option bubble or DAW list is open, the
// editor's transient fields, the slot under the pointer or a drag, the tiles' tints and the one
// line of feedback the hub shows. Only the launcher and its editors change it, on the UI thread.

#include "PluginCore/QuickDeck/QuickArtworkTint.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qel {

struct QuickLauncherState {
    // Slot 1-12 whose editor is open.
    std::optional<int> editingSlot;
    // The editor's fields: a chain or a single plug-in, the chain's name and effects, the search.
    bool editingChain = false;
    std::string chainName;
    std::vector<std::string> chainIDs;
    std::string query;
    // The launcher's one line of feedback; it hides the deck's message while it is not empty.
    std::string feedback;
    std::optional<int> hoveredSlot;
    std::optional<int> dropSlot;
    std::optional<int> focusedSlot;
    // Tint per slot, from the tile's picture.
    std::map<int, QuickTint> facetColors;
    // Slot whose option bubble is open.
    std::optional<int> optionsSlot;
    // The hub's list of running DAWs is open.
    bool choosingTarget = false;
    // The chain editor's list of DAWs that take chains is open.
    bool showChainHosts = false;
    bool searchFocused = false;
};

} // namespace qel
