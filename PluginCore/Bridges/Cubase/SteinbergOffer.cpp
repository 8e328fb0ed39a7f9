#include "PluginCore/Bridges/Cubase/SteinbergOffer.h"

#include "PluginCore/Insert/DAWInsertError.h"

namespace qel {

namespace {

std::optional<int> endIndex(const CubaseSnapshot& snapshot) {
    try {
        return snapshot.insertionIndex(true);
    } catch (const DAWInsertError&) {
        return std::nullopt;
    }
}

} // namespace

SteinbergEndOffer SteinbergOffer::make(DAWTarget target, std::int32_t pid, std::string instance,
                                       std::string token, std::string pluginID, const CubaseSnapshot& before,
                                       int slot) {
    SteinbergEndOffer offer;
    offer.target = target;
    offer.pid = pid;
    offer.before = before.track(instance);
    offer.instance = std::move(instance);
    offer.token = std::move(token);
    offer.pluginID = std::move(pluginID);
    offer.mixConsole = json::write(before.toJSON(), json::Style::compact);
    offer.slot = slot;
    describe(offer);
    return offer;
}

CubaseSnapshot SteinbergOffer::before(const SteinbergEndOffer& offer) {
    return CubaseSnapshot::fromJSON(json::parse(offer.mixConsole));
}

std::optional<int> SteinbergOffer::endSlot(const SteinbergEndOffer& offer) {
    if (offer.mixConsole.empty()) {
        // An offer without the MixConsole reading: the first free slot behind the last effect of
        // the track snapshot.
#pragma push_macro("slots")
#undef slots
        const auto& states = offer.before.slots;
        std::size_t next = 0;
        for (std::size_t i = 0; i < states.size(); ++i)
            if (states[i].isOccupied())
                next = i + 1;
        if (next < states.size() && states[next].isEmpty() && static_cast<int>(next) == offer.slot)
            return offer.slot;
#pragma pop_macro("slots")
        return std::nullopt;
    }
    try {
        const auto end = endIndex(before(offer));
        if (end && *end == offer.slot)
            return offer.slot;
    } catch (const json::JsonError&) {
    }
    return std::nullopt;
}

std::string SteinbergOffer::description(const SteinbergEndOffer& offer) {
    CubaseSnapshot snapshot;
    try {
        snapshot = before(offer);
    } catch (const json::JsonError&) {
        return {};
    }
    const auto& track = snapshot.track_name;
    const auto end = endIndex(snapshot);
    const std::string first = end && *end == offer.slot
                                  ? "Auf «" + track + "» ist Insert " + std::to_string(offer.slot + 1) +
                                        " der erste freie Platz hinter dem letzten Effekt."
                                  : "Der letzte Insert auf «" + track + "» ist bereits belegt.";
    if (!snapshot.focused_slot_uid)
        return first;
    const CubaseSlot* focused = nullptr;
    for (const auto& slot : snapshot.slots)
        if (slot.uid == *snapshot.focused_slot_uid) {
            focused = &slot;
            break;
        }
    if (!focused || focused->index + 1 < 0 ||
        focused->index + 1 >= static_cast<std::int64_t>(snapshot.slots.size()))
        return first;
    const auto& next = snapshot.slots[static_cast<std::size_t>(focused->index + 1)];
    std::string text = "Hinter «" + focused->name + "» (Insert " + std::to_string(focused->index + 1) +
                       ") liegt bereits «" + next.name + "» (Insert " + std::to_string(next.index + 1) +
                       "). " + first;
    if (offer.betweenSlot && offer.betweenGap && *offer.betweenGap - *offer.betweenSlot >= 2) {
        const int b = *offer.betweenSlot;
        const int g = *offer.betweenGap;
        text += "\n\n«Dazwischen» verschiebt " + std::to_string(g - b) + " Effekte von Insert " +
                std::to_string(b + 1) + "\u2013" + std::to_string(g) + " auf " + std::to_string(b + 2) +
                "\u2013" + std::to_string(g + 1) + ". Der neue Effekt kommt auf Insert " +
                std::to_string(b + 1) + ". Vellumo prüft zuerst die Faderseite aller betroffenen Plätze.";
    } else if (offer.betweenSlot) {
        const int b = *offer.betweenSlot;
        text += "\n\n«Dazwischen» verschiebt «" + next.name + "» auf Insert " + std::to_string(b + 2) +
                ". Der neue Effekt kommt auf Insert " + std::to_string(b + 1) +
                ". Vellumo prüft zuerst, ob beide Plätze auf derselben Faderseite liegen.";
    } else if (offer.betweenUnavailableReason) {
        text += "\n\n" + *offer.betweenUnavailableReason;
    }
    return text;
}

void SteinbergOffer::describe(SteinbergEndOffer& offer) {
    offer.question = description(offer);
}

} // namespace qel
