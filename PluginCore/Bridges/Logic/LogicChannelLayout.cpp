#include "PluginCore/Bridges/Logic/LogicChannelLayout.h"

#include "PluginCore/Capture/AUCaptureRequest.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qel {

namespace {

bool isAudioSlotDescription(std::string_view d) {
    return d == "Audio-Plug-in" || d == "Audio Plug-in";
}
bool isMidiDescription(std::string_view d) {
    return d == "MIDI-Plug-in" || d == "MIDI Plug-in";
}
bool isFormatButton(std::string_view d) {
    return d == "Kanalmodus" || d == "Channel Mode";
}
bool hasAudioSlotHelp(std::string_view h) {
    return text::startsWith(h, "Audioeffekt-Slot.") || text::startsWith(h, "Audio effect slot.");
}
bool isSendOrOutput(std::string_view h) {
    return text::startsWith(h, "Send-Slot.") || text::startsWith(h, "Send slot.") ||
           text::startsWith(h, "Output-Slot.") || text::startsWith(h, "Output slot.");
}

DAWInsertError unknownSlots() {
    return DAWInsertError(DAWInsertError::Kind::unknownSlots);
}

} // namespace

LogicChannelLayout LogicChannelLayout::resolve(const std::vector<LogicChannelControl>& controls) {
    if (controls.size() > 511)
        throw unknownSlots();
    for (const auto& c : controls)
        if (!std::isfinite(c.y))
            throw unknownSlots();

    std::vector<const LogicChannelControl*> free;
    for (const auto& c : controls)
        if (isAudioSlotDescription(c.description) && c.value.empty() && hasAudioSlotHelp(c.help))
            free.push_back(&c);
    if (free.empty())
        throw DAWInsertError::unavailable(
            "Dieser Logic-Channel-Strip zeigt keinen freien Audioeffekt-Slot. Ordner-Stacks, VCA und "
            "Master-Lautstärkeregler haben keine eigene Audioeffekt-Kette.");
    const LogicChannelControl* firstFree = free.front();
    for (auto* c : free)
        if (c->y < firstFree->y)
            firstFree = c;

    const LogicChannelControl* format = nullptr;
    for (const auto& c : controls)
        if (isFormatButton(c.description)) {
            format = &c;
            break;
        }
    std::vector<const LogicChannelControl*> midi;
    for (const auto& c : controls)
        if (isMidiDescription(c.description))
            midi.push_back(&c);

    double upper = 0;
    const LogicChannelControl* instrument = nullptr;
    if (midi.empty()) {
        if (!format)
            throw DAWInsertError::unavailable(
                "Logic: Der Eingang beziehungsweise Instrumenten-Slot lässt sich "
                "nicht eindeutig vom Audioeffektbereich trennen.");
        upper = format->y;
    } else {
        const LogicChannelControl* lowest = midi.front();
        for (auto* c : midi)
            if (c->y > lowest->y)
                lowest = c;
        for (const auto& c : controls)
            if (c.plugin && c.y > lowest->y && c.y < firstFree->y && (!instrument || c.y < instrument->y))
                instrument = &c;
        if (!instrument)
            throw DAWInsertError::unavailable(
                "Logic: Lade zuerst ein Instrument und zeige dessen Audioeffekt-Slots an.");
        upper = instrument->y;
    }

    std::optional<DAWChannel> channel;
    if (format && format->value != "DAW-Format" && DAWChannel::trackLayouts().count(format->value))
        channel = DAWChannel{format->value};
    else if (instrument && std::any_of(controls.begin(), controls.end(),
                                       [](const auto& c) { return c.description == "Balance"; }))
        channel = DAWChannel::stereo();
    else
        throw DAWInsertError::unavailable(
            "Logic: Dieses Kanalformat ist nicht eindeutig als Mono oder Stereo erkennbar.");

    double lower = std::numeric_limits<double>::max();
    for (const auto& c : controls)
        if (isSendOrOutput(c.help) && c.y > upper)
            lower = std::min(lower, c.y);

    std::vector<const LogicChannelControl*> slots;
    for (const auto& c : controls) {
        if (!(c.y > upper && c.y < lower))
            continue;
        bool isFree = std::any_of(free.begin(), free.end(), [&](auto* f) { return f->id == c.id; });
        if (c.plugin || isFree)
            slots.push_back(&c);
    }
    std::stable_sort(slots.begin(), slots.end(), [](auto* a, auto* b) { return a->y < b->y; });
    bool anyFree = std::any_of(slots.begin(), slots.end(), [&](auto* s) {
        return std::any_of(free.begin(), free.end(), [&](auto* f) { return f->id == s->id; });
    });
    if (!anyFree)
        throw unknownSlots();
    for (std::size_t i = 1; i < slots.size(); ++i)
        if (!(std::fabs(slots[i]->y - slots[i - 1]->y) > 2.0))
            throw unknownSlots();

    LogicChannelLayout layout;
    layout.channel = *channel;
    for (auto* s : slots)
        layout.audio.push_back(s->id);
    for (const auto& c : controls)
        if (c.plugin && std::find(layout.audio.begin(), layout.audio.end(), c.id) == layout.audio.end())
            layout.protectedSlots.push_back(c.id);
    return layout;
}

std::optional<std::string> LogicChannelLayout::trackName(std::string_view text) {
    static constexpr std::string_view low = "\u201E", left = "\u201C";
    std::size_t open = std::string_view::npos;
    std::size_t openLength = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            open = i, openLength = 1;
            break;
        }
        if (text.substr(i, low.size()) == low) {
            open = i, openLength = low.size();
            break;
        }
    }
    if (open == std::string_view::npos)
        return std::nullopt;
    std::size_t close = std::string_view::npos;
    for (std::size_t i = text.size(); i-- > 0;) {
        if (text[i] == '"') {
            close = i;
            break;
        }
        if (i + left.size() <= text.size() && text.substr(i, left.size()) == left) {
            close = i;
            break;
        }
    }
    if (close == std::string_view::npos || close < open + openLength)
        return std::nullopt;
    return std::string(text.substr(open + openLength, close - open - openLength));
}

std::optional<MixerAudioUnit> LogicChannelLayout::installedAudioUnitIdentity(const Plugin& plugin) {
    std::optional<MixerAudioUnit> fixed;
    for (const auto& installation : plugin.installations) {
        if (installation.storedFormat() != PluginFormat::au)
            continue;
        MixerAudioUnit unit;
        if (installation.componentType && installation.componentSubType &&
            installation.componentManufacturer) {
            unit = {*installation.componentType, *installation.componentSubType,
                    *installation.componentManufacturer};
        } else {
            Plugin single = plugin;
            single.installations = {installation};
            try {
                auto request = AUCaptureRequest::make(single, false);
                unit = {request.componentType, request.componentSubType, request.componentManufacturer};
            } catch (...) {
                return std::nullopt;
            }
        }
        if (unit.type == 0 || unit.subType == 0 || unit.manufacturer == 0)
            return std::nullopt;
        if (!fixed)
            fixed = unit;
        else if (!(*fixed == unit))
            return std::nullopt;
    }
    return fixed;
}

} // namespace qel
