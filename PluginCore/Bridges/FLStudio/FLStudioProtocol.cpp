#include "PluginCore/Bridges/FLStudio/FLStudioProtocol.h"

#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Json.h"
#include "PluginCore/Support/Text.h"

#include <cmath>
#include <map>

namespace qel {

namespace {

using Kind = DAWInsertError::Kind;

// The decoding failed; the reason is not shown.
struct Undecodable {};

const json::Value& member(const json::Value& object, std::string_view key) {
    const json::Value* value = object.find(key);
    if (!value)
        throw Undecodable{};
    return *value;
}

std::int64_t integer(const json::Value& value) {
    if (!value.isNumber() || !value.asNumber().isInteger)
        throw Undecodable{};
    try {
        return value.asInt64();
    } catch (const json::JsonError&) {
        throw Undecodable{};
    }
}

const std::string& string(const json::Value& value) {
    if (!value.isString())
        throw Undecodable{};
    return value.asString();
}

struct Slot {
    std::int64_t index = 0;
    std::string state;
    std::optional<std::string> name;
};

struct Status {
    std::int64_t probeVersion = 0;
    std::string instance;
    std::int64_t pid = 0;
    double heartbeat = 0;
    std::int64_t projectGeneration = 0;
    bool projectLoading = false;
    std::int64_t trackIndex = 0;
    std::string trackName;
    std::map<std::string, bool, std::less<>> capabilities;
    std::vector<Slot> slots;
    std::optional<FLStudioEffectLocation> focusedEffect;
};

Status decode(std::string_view body) {
    json::Value root;
    try {
        root = json::parse(body, json::DuplicateKeys::keepLast);
    } catch (const json::JsonError&) {
        throw Undecodable{};
    }
    if (!root.isObject())
        throw Undecodable{};
    Status status;
    status.probeVersion = integer(member(root, "probe_version"));
    status.instance = string(member(root, "instance"));
    status.pid = integer(member(root, "pid"));
    const json::Value& heartbeat = member(root, "heartbeat");
    if (!heartbeat.isNumber())
        throw Undecodable{};
    status.heartbeat = heartbeat.asDouble();
    status.projectGeneration = integer(member(root, "project_generation"));
    const json::Value& loading = member(root, "project_loading");
    if (!loading.isBool())
        throw Undecodable{};
    status.projectLoading = loading.asBool();
    status.trackIndex = integer(member(root, "mixer_track_index"));
    status.trackName = string(member(root, "mixer_track_name"));
    const json::Value& capabilities = member(root, "capabilities");
    if (!capabilities.isObject())
        throw Undecodable{};
    for (const auto& [key, value] : capabilities.asObject()) {
        if (!value.isBool())
            throw Undecodable{};
        status.capabilities[key] = value.asBool();
    }
    const json::Value& slots = member(root, "slots");
    if (!slots.isArray())
        throw Undecodable{};
    for (const json::Value& entry : slots.asArray()) {
        if (!entry.isObject())
            throw Undecodable{};
        Slot slot;
        slot.index = integer(member(entry, "index"));
        slot.state = string(member(entry, "state"));
        if (const json::Value* name = entry.find("name"))
            slot.name = string(*name);
        status.slots.push_back(std::move(slot));
    }
    if (const json::Value* focused = root.find("focused_effect")) {
        if (!focused->isObject())
            throw Undecodable{};
        status.focusedEffect =
            FLStudioEffectLocation{integer(member(*focused, "track")), integer(member(*focused, "slot"))};
    }
    return status;
}

[[noreturn]] void connectionError() {
    throw DAWInsertError::unavailable(FLStudioProtocol::connectionMessage());
}

bool sameState(const DAWSlotState& a, const DAWSlotState& b) {
    if (a.isUnknown() || b.isUnknown())
        return false;
    return a == b;
}

} // namespace

const std::string& FLStudioProtocol::connectionMessage() {
    static const std::string text = "FL Studio hat noch keine aktuelle Verbindung bestätigt. Prüfe den "
                                    "QEL-Controller unter MIDI Settings.";
    return text;
}

bool FLStudioProtocol::sameName(std::string_view a, std::string_view b) {
    return text::lowercased(a) == text::lowercased(b);
}

FLStudioSnapshot FLStudioProtocol::snapshot(std::string_view body, std::int64_t expectedPID,
                                            std::chrono::system_clock::time_point now) {
    if (body.size() > maxStatusBytes)
        connectionError();
    Status status;
    try {
        status = decode(body);
    } catch (const Undecodable&) {
        connectionError();
    }
    const double nowSeconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    if (status.probeVersion != 1 || status.instance.empty() || status.instance.size() > 128 ||
        expectedPID <= 0 || status.pid != expectedPID || !std::isfinite(status.heartbeat) ||
        !(std::fabs(nowSeconds - status.heartbeat) < 3.0))
        connectionError();
    if (status.projectLoading || status.projectGeneration < 0)
        throw DAWInsertError(Kind::changed);
    if (status.capabilities.empty())
        throw DAWInsertError(Kind::unknownSlots);
    for (const char* key :
         {"mixer.trackNumber", "mixer.getTrackName", "plugins.isValid", "plugins.getPluginName"}) {
        auto found = status.capabilities.find(std::string_view(key));
        if (found == status.capabilities.end() || !found->second)
            throw DAWInsertError(Kind::unknownSlots);
    }
    if (status.trackIndex < 0 || status.trackIndex > 4095)
        throw DAWInsertError(Kind::unknownSlots);
    if (status.slots.size() != slotCount)
        throw DAWInsertError(Kind::unknownSlots);
    FLStudioSnapshot snapshot;
    for (std::size_t n = 0; n < status.slots.size(); ++n) {
        const Slot& slot = status.slots[n];
        if (slot.index != std::int64_t(n))
            throw DAWInsertError(Kind::unknownSlots);
        if (slot.state == "empty") {
            if (slot.name)
                throw DAWInsertError(Kind::unknownSlots);
            snapshot.slots.push_back(DAWSlotState::empty());
        } else if (slot.state == "occupied") {
            if (!slot.name || text::trimmed(*slot.name).empty() || slot.name->size() > 1024)
                throw DAWInsertError(Kind::unknownSlots);
            snapshot.slots.push_back(DAWSlotState::occupied(*slot.name));
        } else {
            throw DAWInsertError(Kind::unknownSlots);
        }
    }
    snapshot.instance = status.instance;
    snapshot.pid = expectedPID;
    snapshot.projectGeneration = status.projectGeneration;
    snapshot.trackIndex = status.trackIndex;
    if (!status.trackName.empty())
        snapshot.trackName = status.trackName;
    else
        snapshot.trackName =
            status.trackIndex == 0 ? "Master" : "Insert " + std::to_string(status.trackIndex);
    snapshot.focusedEffect = status.focusedEffect;
    return snapshot;
}

void FLStudioProtocol::validateUnchanged(const FLStudioSnapshot& expected, const FLStudioSnapshot& current) {
    if (expected.instance != current.instance || expected.pid != current.pid ||
        expected.projectGeneration != current.projectGeneration ||
        expected.trackIndex != current.trackIndex || expected.trackName != current.trackName ||
        expected.slots != current.slots)
        throw DAWInsertError(Kind::changed);
}

int FLStudioProtocol::firstFreeSlot(const FLStudioSnapshot& snapshot) {
    if (snapshot.slots.size() != slotCount)
        throw DAWInsertError(Kind::unknownSlots);
    for (const auto& slot : snapshot.slots)
        if (slot.isUnknown())
            throw DAWInsertError(Kind::unknownSlots);
    for (int i = 0; i < slotCount; ++i)
        if (snapshot.slots[i].isEmpty())
            return i;
    throw DAWInsertError(Kind::noFreeSlot);
}

int FLStudioProtocol::pickerDestination(const FLStudioSnapshot& snapshot, bool allowingVerifiedShift) {
    const int free = firstFreeSlot(snapshot);
    if (!snapshot.focusedEffect)
        return free;
    const FLStudioEffectLocation& focused = *snapshot.focusedEffect;
    if (focused.track != snapshot.trackIndex || focused.slot < 0 ||
        focused.slot >= std::int64_t(snapshot.slots.size()) || !snapshot.slots[focused.slot].isOccupied())
        throw DAWInsertError(Kind::changed);
    const int wanted = int(focused.slot) + 1;
    if (wanted == free || (wanted < free && allowingVerifiedShift))
        return free;
    std::string first;
    if (wanted == slotCount)
        first = "Hinter Slot 10 gibt es keinen weiteren Slot.";
    else if (snapshot.slots[wanted].isOccupied())
        first = "Slot " + std::to_string(wanted + 1) + " hinter dem geöffneten Effekt ist belegt.";
    else
        first = "Slot " + std::to_string(wanted + 1) +
                " hinter dem geöffneten Effekt ist frei. Der FL-Picker würde Slot " +
                std::to_string(free + 1) + " belegen.";
    throw DAWInsertError::unavailable(first + " Klicke im Mixer auf den Kanal, um in Slot " +
                                      std::to_string(free + 1) + " einzusetzen. Die Kette ist unverändert.");
}

void FLStudioProtocol::validateInsertion(const FLStudioSnapshot& before, const FLStudioSnapshot& after,
                                         int slot, const std::vector<std::string>& expectedNames) {
    const auto unconfirmed = [] { throw DAWInsertError(Kind::unconfirmed); };
    if (before.instance != after.instance || before.pid != after.pid ||
        before.projectGeneration != after.projectGeneration || before.trackIndex != after.trackIndex ||
        before.trackName != after.trackName)
        unconfirmed();
    if (before.slots.size() != slotCount || after.slots.size() != slotCount || slot < 0 ||
        slot >= slotCount || !before.slots[slot].isEmpty())
        unconfirmed();
    if (!after.slots[slot].isOccupied() || after.slots[slot].name.empty())
        unconfirmed();
    if (!matches(after.slots[slot], expectedNames))
        unconfirmed();
    for (int i = 0; i < slotCount; ++i)
        if (i != slot && !sameState(before.slots[i], after.slots[i]))
            unconfirmed();
}

bool FLStudioProtocol::matches(const DAWSlotState& state, const std::vector<std::string>& names) {
    if (!state.isOccupied() || state.name.empty())
        return false;
    for (const auto& name : names)
        if (sameName(state.name, name))
            return true;
    return false;
}

} // namespace qel
