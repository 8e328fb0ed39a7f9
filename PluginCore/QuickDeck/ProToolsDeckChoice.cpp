#include "PluginCore/QuickDeck/ProToolsDeckChoice.h"

#include "PluginCore/Insert/DAWInsertError.h"

namespace qel::pro_tools_deck {

namespace {

bool onlyMonoToStereo(const ProToolsVariantChoice& choice) {
    return choice.variants.size() == 1 && choice.variants.front() == DAWInsertVariant::monoToStereo;
}

int index(ProToolsInsertSlot slot) {
    return proToolsInsertSlot::rawValue(slot);
}

// The index of the last occupied slot, searching from the end.
std::optional<int> lastOccupied(const DAWTrackSnapshot& snapshot) {
#pragma push_macro("slots")
#undef slots
    for (int i = static_cast<int>(snapshot.slots.size()) - 1; i >= 0; --i)
        if (snapshot.slots[static_cast<std::size_t>(i)].isOccupied())
            return i;
#pragma pop_macro("slots")
    return std::nullopt;
}

} // namespace

bool isWidening(const std::optional<DAWQuickChannelPolicy>& policy) {
    return policy && (policy->kind == DAWQuickChannelPolicy::Kind::preferWidening ||
                      policy->kind == DAWQuickChannelPolicy::Kind::approvedWidening);
}

bool hasEffectsAfterAnchorOnMono(const ProToolsVariantChoice& choice) {
    if (choice.snapshot.channel != DAWChannel::mono() || !choice.anchor)
        return false;
    const auto last = lastOccupied(choice.snapshot);
    return last && *last > index(*choice.anchor);
}

bool needsWideningAtEnd(const ProToolsVariantChoice& choice) {
    return hasEffectsAfterAnchorOnMono(choice) &&
           (onlyMonoToStereo(choice) || isWidening(choice.channelPolicy));
}

std::vector<Option> options(const ProToolsVariantChoice& choice) {
    std::vector<Option> result;
    if (choice.fixedSlot)
        return {Option{}};
    if (choice.variants.empty()) {
        for (const auto& placement : choice.placements)
            result.push_back({std::nullopt, placement});
        return result;
    }
    for (const auto variant : choice.variants) {
        if (variant == DAWInsertVariant::monoToStereo && hasEffectsAfterAnchorOnMono(choice)) {
            // The widening only works at the end: the positions as if no insert were selected.
            try {
                const auto atEnd = ProToolsInsertPlacement::options(choice.snapshot, std::nullopt);
                if (!atEnd.empty())
                    result.push_back({variant, atEnd.front()});
            } catch (const std::exception&) {
                // No end position: the widening option is left out.
            }
        } else if (choice.placements.empty()) {
            result.push_back({variant, std::nullopt});
        } else {
            for (const auto& placement : choice.placements)
                result.push_back({variant, placement});
        }
    }
    return result;
}

void selectVariant(ProToolsVariantChoice& choice, DAWInsertVariant variant) {
    for (const auto offered : choice.variants)
        if (offered == variant) {
            choice.variants = {variant};
            return;
        }
    throw DAWInsertError::unavailable("Pro Tools bietet «" + choice.title(variant) +
                                      "» für dieses Plugin auf «" + choice.snapshot.trackName +
                                      "» an dieser Einfügeposition nicht an.");
}

DeckStep deckStep(ProToolsVariantChoice& choice, const std::optional<DAWQuickChannelPolicy>& policy) {
    choice.channelPolicy = policy;
    const bool widening = isWidening(policy);
    if (choice.fixedSlot) {
        if (choice.snapshot.channel != DAWChannel::mono())
            return DeckStep::insert(std::nullopt, std::nullopt);
        const auto last = lastOccupied(choice.snapshot);
        if (last && *last > index(*choice.fixedSlot) && widening)
            throw DAWInsertError::unavailable("Hinter Insert " +
                                              proToolsInsertSlot::title(*choice.fixedSlot) +
                                              " liegen bereits Effekte. Für Mono → Stereo wähle ausdrücklich "
                                              "einen Platz am Kettenende oder "
                                              "ändere die Kanalwahl dieser Taste.");
        return DeckStep::insert(std::nullopt, std::nullopt);
    }
    const bool afterAnchor = hasEffectsAfterAnchorOnMono(choice);
    if (afterAnchor && !onlyMonoToStereo(choice) && widening && choice.variants.empty()) {
        choice.placements = ProToolsInsertPlacement::options(choice.snapshot, std::nullopt);
        return DeckStep::choose();
    }
    const auto offered = options(choice);
    if (offered.empty())
        throw DAWInsertError(DAWInsertError::Kind::changed);
    if (offered.size() > 1)
        return DeckStep::choose();
    const Option& only = offered.front();
    if (only.placement && only.placement->kind == ProToolsInsertPlacement::Kind::between)
        return DeckStep::choose();
    if (afterAnchor && (onlyMonoToStereo(choice) || widening))
        return DeckStep::choose();
    return DeckStep::insert(only.variant, only.placement);
}

} // namespace qel::pro_tools_deck
