#pragma once
// What Quick Deck decides on a Pro Tools variant and position choice: the options the user can
// pick, whether a quick insert may go ahead without asking, and what a requested variant narrows.

#include "PluginCore/Insert/DAWInsertVariant.h"
#include "PluginCore/Insert/DAWQuickChannelPolicy.h"
#include "PluginCore/Insert/ProToolsInsertPlacement.h"
#include "PluginCore/Insert/ProToolsVariantChoice.h"

#include <optional>
#include <vector>

namespace qel::pro_tools_deck {

// One selectable entry; neither field: insert as the bridge proposes.
struct Option {
    std::optional<DAWInsertVariant> variant;
    std::optional<ProToolsInsertPlacement> placement;
    bool operator==(const Option&) const = default;
};

// Insert now with these, or ask the user.
struct DeckStep {
    enum class Kind { insert, choose };
    Kind kind = Kind::choose;
    std::optional<DAWInsertVariant> variant;
    std::optional<ProToolsInsertPlacement> placement;

    static DeckStep choose() { return {}; }
    static DeckStep insert(std::optional<DAWInsertVariant> v, std::optional<ProToolsInsertPlacement> p) {
        return {Kind::insert, v, std::move(p)};
    }
    bool operator==(const DeckStep&) const = default;
};

// A mono track with an anchor and an occupied slot behind it.
bool hasEffectsAfterAnchorOnMono(const ProToolsVariantChoice& choice);
// Only Mono → Stereo at the end of the chain is possible, not after the anchor.
bool needsWideningAtEnd(const ProToolsVariantChoice& choice);
bool isWidening(const std::optional<DAWQuickChannelPolicy>& policy);

std::vector<Option> options(const ProToolsVariantChoice& choice);
// Narrows the variants to `variant`, or throws `unavailable` naming it and the track.
void selectVariant(ProToolsVariantChoice& choice, DAWInsertVariant variant);
// Records the policy in the choice; throws `unavailable`, `changed` or a placement error.
DeckStep deckStep(ProToolsVariantChoice& choice, const std::optional<DAWQuickChannelPolicy>& policy);

} // namespace qel::pro_tools_deck
