#include "PluginCore/Bridges/StudioPro/StudioProSnapshot.h"

#include "PluginCore/Insert/DAWInsertError.h"

#include <array>
#include <cmath>
#include <string_view>

namespace qel {

namespace {

std::optional<std::int64_t> integer(const json::Value* value) {
    if (!value || !value->isNumber())
        return std::nullopt;
    try {
        if (value->asNumber().isInteger)
            return value->asInt64();
        double d = value->asDouble();
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.0e18)
            return static_cast<std::int64_t>(d);
    } catch (const json::JsonError&) {
    }
    return std::nullopt;
}

std::optional<std::vector<StudioProSlot>> slotList(const json::Value* value) {
    if (!value || !value->isArray())
        return std::nullopt;
    std::vector<StudioProSlot> slots;
    for (const auto& item : value->asArray()) {
        if (!item.isObject())
            return std::nullopt;
        auto index = integer(item.find("index"));
        auto generation = integer(item.find("generation"));
        const auto* label = item.find("label");
        if (!index || !generation || !label || !label->isString())
            return std::nullopt;
        slots.push_back({*index, *generation, label->asString()});
    }
    return slots;
}

json::Value encodeSlots(const std::vector<StudioProSlot>& slots) {
    auto array = json::Value::array();
    for (const auto& slot : slots) {
        auto item = json::Value::object();
        item.set("index", slot.index);
        item.set("generation", slot.generation);
        item.set("label", slot.label);
        array.push(std::move(item));
    }
    return array;
}

bool labelFits(const std::string& label) {
    return !label.empty() && label.size() <= 1024;
}

void checkList(const std::vector<StudioProSlot>& slots) {
    for (std::size_t p = 0; p < slots.size(); ++p) {
        const auto& slot = slots[p];
        if (slot.index != static_cast<std::int64_t>(p) || slot.generation <= 0 || !labelFits(slot.label))
            throw DAWInsertError(DAWInsertError::Kind::unknownSlots);
    }
}

} // namespace

std::optional<StudioProSnapshot> StudioProSnapshot::decode(const json::Value& value) {
    if (!value.isObject())
        return std::nullopt;
    StudioProSnapshot s;
    auto epoch = integer(value.find("epoch"));
    auto bankCount = integer(value.find("bank_count"));
    auto index = integer(value.find("index"));
    auto generation = integer(value.find("generation"));
    auto selected = integer(value.find("selected_count"));
    const auto* label = value.find("label");
    const auto* type = value.find("type");
    const auto* stereo = value.find("stereo");
    auto slots = slotList(value.find("slots"));
    auto instruments = slotList(value.find("instruments"));
    if (!epoch || !bankCount || !index || !generation || !selected || !label || !label->isString() || !type ||
        !type->isString() || !stereo || !stereo->isNumber() || !slots || !instruments)
        return std::nullopt;
    s.epoch = *epoch;
    s.bankCount = *bankCount;
    s.index = *index;
    s.generation = *generation;
    s.selectedCount = *selected;
    s.label = label->asString();
    s.type = type->asString();
    s.stereo = stereo->asDouble();
    s.slots = std::move(*slots);
    s.instruments = std::move(*instruments);
    return s;
}

json::Value StudioProSnapshot::encode() const {
    auto value = json::Value::object();
    value.set("epoch", epoch);
    value.set("bank_count", bankCount);
    value.set("index", index);
    value.set("generation", generation);
    value.set("label", label);
    value.set("type", type);
    value.set("stereo", stereo);
    value.set("selected_count", selectedCount);
    value.set("slots", encodeSlots(slots));
    value.set("instruments", encodeSlots(instruments));
    return value;
}

void StudioProSnapshot::validate() const {
    static constexpr std::array<std::string_view, 5> kinds{"AudioTrack", "AudioSynth", "AudioGroup",
                                                           "AudioEffect", "AudioOutput"};
    bool knownKind = false;
    for (auto kind : kinds)
        knownKind = knownKind || type == kind;
    // NaN compares unequal to both, so it fails here as well.
    bool format = stereo == 0.0 || stereo == 1.0;
    if (epoch < 0 || generation <= 0 || bankCount < 1 || bankCount > 64 || index < 0 || index >= bankCount ||
        selectedCount != 1 || !knownKind || !labelFits(label) || !format)
        throw DAWInsertError(DAWInsertError::Kind::selection);
    if (slots.size() > maxSlots || instruments.size() > maxInstruments)
        throw DAWInsertError(DAWInsertError::Kind::unknownSlots);
    checkList(slots);
    checkList(instruments);
}

DAWTrackSnapshot StudioProSnapshot::track(const std::string& instance) const {
    DAWTrackSnapshot track;
    track.sessionID = instance + ":" + std::to_string(epoch);
    track.trackID = std::to_string(index) + ":" + std::to_string(generation);
    track.trackName = label;
    track.selectedTrackCount = static_cast<int>(selectedCount);
    track.channel = stereo == 0.0 ? DAWChannel::mono() : DAWChannel::stereo();
    for (const auto& slot : slots)
        track.slots.push_back(DAWSlotState::occupied(slot.label));
    while (track.slots.size() < maxSlots)
        track.slots.push_back(DAWSlotState::empty());
    return track;
}

bool StudioProSnapshot::sameChannel(const StudioProSnapshot& o) const {
    return epoch == o.epoch && bankCount == o.bankCount && index == o.index && generation == o.generation &&
           label == o.label && type == o.type && stereo == o.stereo && instruments == o.instruments;
}

bool StudioProSnapshot::operator==(const StudioProSnapshot& o) const {
    return sameChannel(o) && selectedCount == o.selectedCount && slots == o.slots;
}

} // namespace qel
