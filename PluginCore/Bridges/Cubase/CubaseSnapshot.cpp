#include "PluginCore/Bridges/Cubase/CubaseSnapshot.h"

#include "PluginCore/Insert/DAWChannel.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"

#include <cmath>
#include <set>

namespace qel {

namespace {

using K = DAWInsertError::Kind;

const json::Value& required(const json::Value& object, std::string_view key) {
    if (!object.isObject())
        throw json::JsonError("expected an object");
    const auto* value = object.find(key);
    if (!value)
        throw json::JsonError("missing key " + std::string(key));
    return *value;
}

const json::Value* optional(const json::Value& object, std::string_view key) {
    const auto* value = object.find(key);
    return value && !value->isNull() ? value : nullptr;
}

std::string textOf(const json::Value& value) {
    if (!value.isString())
        throw json::JsonError("expected a string");
    return text::composed(value.asString());
}

std::int64_t integer(const json::Value& value) {
    if (!value.isNumber() || !value.asNumber().isInteger)
        throw json::JsonError("expected an integer");
    return value.asInt64();
}

double number(const json::Value& value) {
    if (!value.isNumber())
        throw json::JsonError("expected a number");
    return value.asDouble();
}

const json::Array& array(const json::Value& value) {
    if (!value.isArray())
        throw json::JsonError("expected an array");
    return value.asArray();
}

std::vector<std::string> texts(const json::Value& value) {
    std::vector<std::string> out;
    for (const auto& item : array(value))
        out.push_back(textOf(item));
    return out;
}

json::Value textArray(const std::vector<std::string>& items) {
    json::Array out;
    for (const auto& item : items)
        out.emplace_back(item);
    return json::Value(std::move(out));
}

CubaseSlot slotFrom(const json::Value& value) {
    CubaseSlot slot;
    slot.index = integer(required(value, "index"));
    slot.runtime_id = integer(required(value, "runtime_id"));
    slot.uid = textOf(required(value, "uid"));
    slot.state = textOf(required(value, "state"));
    slot.name = textOf(required(value, "name"));
    slot.effect = number(required(value, "effect"));
    slot.children = texts(required(value, "children"));
    return slot;
}

bool within(const std::string& value, std::size_t limit) {
    return !value.empty() && value.size() <= limit;
}

[[noreturn]] void fail(K kind) {
    throw DAWInsertError(kind);
}

} // namespace

const std::string CubaseSnapshot::uncertainEditorMessage =
    "Auf dem neu gewählten Kanal ist bereits ein Effekteditor offen. Schliesse ihn und öffne den gewünschten "
    "Insert erneut. Mit geschlossenen Effekteditoren nimmt Vellumo den ersten freien Platz.";

std::string CubaseSnapshot::occupiedSuccessorMessage(int after) {
    return "Direkt hinter Insert " + std::to_string(after) +
           " ist kein Platz frei. Schliesse die Effekteditoren auf diesem Kanal, um den ersten freien Platz "
           "zu "
           "verwenden.";
}

DAWSlotState CubaseSlot::slotState() const {
    return state == "empty" ? DAWSlotState::empty() : DAWSlotState::occupied(name);
}

CubaseSnapshot CubaseSnapshot::fromJSON(const json::Value& value) {
    CubaseSnapshot s;
    s.project_uid = textOf(required(value, "project_uid"));
    s.track_uid = textOf(required(value, "track_uid"));
    s.track_id = integer(required(value, "track_id"));
    s.track_name = textOf(required(value, "track_name"));
    s.track_type = textOf(required(value, "track_type"));
    // Null (or left out) where the script cannot tell how many channels are selected.
    if (const auto* count = optional(value, "selected_count"))
        s.selected_count = integer(*count);
    for (const auto& item : array(required(value, "configuration")))
        s.configuration.push_back({number(required(item, "value")), textOf(required(item, "display"))});
    if (const auto* inst = optional(value, "instrument")) {
        CubaseInstrumentSlot slot;
        slot.type = textOf(required(*inst, "type"));
        slot.name = textOf(required(*inst, "name"));
        slot.runtime_id = integer(required(*inst, "runtime_id"));
        slot.uid = textOf(required(*inst, "uid"));
        for (const auto& child : array(required(*inst, "children")))
            slot.children.push_back({textOf(required(child, "uid")), textOf(required(child, "type")),
                                     textOf(required(child, "name"))});
        s.instrument = std::move(slot);
    }
    if (const auto* focus = optional(value, "focus_requires_confirmation")) {
        if (!focus->isBool())
            throw json::JsonError("expected a boolean");
        s.focus_requires_confirmation = focus->asBool();
    }
    if (const auto* focused = optional(value, "focused_slot_uid"))
        s.focused_slot_uid = textOf(*focused);
    for (const auto& item : array(required(value, "slots")))
        s.slots.push_back(slotFrom(item));
    return s;
}

json::Value CubaseSnapshot::toJSON() const {
    json::Value out = json::Value::object();
    out.set("project_uid", project_uid);
    out.set("track_uid", track_uid);
    out.set("track_id", track_id);
    out.set("track_name", track_name);
    out.set("track_type", track_type);
    if (selected_count)
        out.set("selected_count", *selected_count);
    else
        out.set("selected_count", nullptr);
    json::Array config;
    for (const auto& c : configuration) {
        json::Value item = json::Value::object();
        item.set("value", c.value);
        item.set("display", c.display);
        config.push_back(std::move(item));
    }
    out.set("configuration", json::Value(std::move(config)));
    if (instrument) {
        json::Value inst = json::Value::object();
        inst.set("type", instrument->type);
        inst.set("name", instrument->name);
        inst.set("runtime_id", instrument->runtime_id);
        inst.set("uid", instrument->uid);
        json::Array children;
        for (const auto& child : instrument->children) {
            json::Value item = json::Value::object();
            item.set("uid", child.uid);
            item.set("type", child.type);
            item.set("name", child.name);
            children.push_back(std::move(item));
        }
        inst.set("children", json::Value(std::move(children)));
        out.set("instrument", std::move(inst));
    }
    if (focus_requires_confirmation)
        out.set("focus_requires_confirmation", *focus_requires_confirmation);
    if (focused_slot_uid)
        out.set("focused_slot_uid", *focused_slot_uid);
    json::Array list;
    for (const auto& slot : slots) {
        json::Value item = json::Value::object();
        item.set("index", slot.index);
        item.set("runtime_id", slot.runtime_id);
        item.set("uid", slot.uid);
        item.set("state", slot.state);
        item.set("name", slot.name);
        item.set("effect", slot.effect);
        item.set("children", textArray(slot.children));
        list.push_back(std::move(item));
    }
    out.set("slots", json::Value(std::move(list)));
    return out;
}

void CubaseSnapshot::validate() const {
    static const std::set<std::string> types{"AudioChannel", "Synth", "GroupChannel", "FxChannel",
                                             "OutputChannel"};
    // The host's API names no project of a channel: an empty project is the script's honest answer.
    if (project_uid.size() > 128 || !within(track_uid, 128) || track_id < 0 || !within(track_name, 1024) ||
        !types.contains(track_type) || (selected_count && *selected_count != 1))
        fail(K::selection);

    if (configuration.size() != 4)
        fail(K::unknownSlots);
    for (const auto& c : configuration)
        if (!std::isfinite(c.value) || c.display.size() > 1024)
            fail(K::unknownSlots);
    if (slots.size() != 16)
        fail(K::unknownSlots);
    std::set<std::string> uids;
    std::set<std::int64_t> runtimes;
    for (const auto& slot : slots) {
        uids.insert(slot.uid);
        runtimes.insert(slot.runtime_id);
    }
    if (uids.size() != slots.size() || runtimes.size() != slots.size())
        fail(K::unknownSlots);
    if (track_type == "Synth" && !instrument)
        fail(K::unknownSlots);
    if (instrument) {
        const auto& inst = *instrument;
        if (inst.type.empty() || inst.type.ends_with("Channel") || inst.name.size() > 1024 ||
            inst.runtime_id <= 0 || !within(inst.uid, 128) || inst.children.size() > 16 ||
            runtimes.contains(inst.runtime_id))
            fail(K::unknownSlots);
        for (const auto& child : inst.children)
            if (!within(child.uid, 128) || child.name.size() > 1024 || child.type.size() > 128)
                fail(K::unknownSlots);
    }
    for (std::size_t p = 0; p < slots.size(); ++p) {
        const auto& slot = slots[p];
        if (slot.index != static_cast<std::int64_t>(p) || slot.runtime_id < 0 || !within(slot.uid, 128) ||
            !std::isfinite(slot.effect) || slot.children.size() > 16)
            fail(K::unknownSlots);
        for (const auto& child : slot.children)
            if (!within(child, 128))
                fail(K::unknownSlots);
        if (slot.state == "empty") {
            if (!slot.name.empty() || slot.effect != 0 || !slot.children.empty())
                fail(K::unknownSlots);
        } else if (slot.state == "occupied") {
            if (!within(slot.name, 1024) || slot.effect == 0 || slot.children.empty())
                fail(K::unknownSlots);
        } else {
            fail(K::unknownSlots);
        }
    }
}

DAWTrackSnapshot CubaseSnapshot::track(const std::string& instance) const {
    DAWTrackSnapshot out;
    out.sessionID = instance + ":" + project_uid;
    out.trackID = track_uid;
    out.trackName = track_name;
    // Without a count the target is the one channel the host's track selection names.
    out.selectedTrackCount = static_cast<int>(selected_count.value_or(1));
    out.channel = DAWChannel::hostManaged();
    for (const auto& slot : slots)
        out.slots.push_back(slot.slotState());
    return out;
}

std::optional<CubaseFocusedEditor>
CubaseSnapshot::focusedEditor(const std::optional<std::string>& windowTitle) {
    if (!windowTitle)
        return std::nullopt;
    static const Regex pattern("^(.+):\\s*Ins\\.\\s*([0-9]{1,2})\\s+[-\u2013\u2014]\\s+.+$");
    const auto match = pattern.firstMatch(*windowTitle);
    if (!match || match->begin != 0 || match->end != windowTitle->size())
        return std::nullopt;
    const int number = std::stoi(*match->group(2));
    if (number < 1 || number > 16)
        return std::nullopt;
    const std::string name = *match->group(1);
    std::string_view track = name;
    while (!track.empty() && (track.front() == ' ' || track.front() == '\t'))
        track.remove_prefix(1);
    while (!track.empty() && (track.back() == ' ' || track.back() == '\t'))
        track.remove_suffix(1);
    return CubaseFocusedEditor{text::composed(track), number};
}

void CubaseSnapshot::validateFocusedEditor(const std::optional<std::string>& windowTitle) const {
    const auto editor = focusedEditor(windowTitle);
    if (!editor)
        return;
    const std::string number = std::to_string(editor->insert);
    if (editor->track != track_name)
        throw DAWInsertError::unavailable("Der geöffnete Insert " + number + " gehört zu «" + editor->track +
                                          "». In der MixConsole ist «" + track_name +
                                          "» ausgewählt. Wähle den Kanal, auf dem du einsetzen möchtest, und "
                                          "öffne dort den gewünschten Effekt.");
    for (const auto& slot : slots) {
        if (slot.index + 1 != editor->insert)
            continue;
        if (slot.occupied() && focused_slot_uid && *focused_slot_uid == slot.uid)
            return;
        break;
    }
    throw DAWInsertError::unavailable("Der geöffnete Insert " + number +
                                      " lässt sich dem ausgewählten Kanal «" + track_name +
                                      "» nicht eindeutig zuordnen. Öffne den gewünschten Effekt "
                                      "direkt auf diesem Kanal.");
}

std::optional<SlotRange> CubaseSnapshot::blockedSuccessors() const {
    if (focus_requires_confirmation.value_or(false) || !focused_slot_uid || slots.empty())
        return std::nullopt;
    const int count = static_cast<int>(slots.size());
    int f = -1;
    for (int p = 0; p < count; ++p)
        if (slots[p].uid == *focused_slot_uid && slots[p].occupied()) {
            f = p;
            break;
        }
    if (f < 0 || f == count - 1 || !slots[f + 1].occupied())
        return std::nullopt;
    int e = -1;
    for (int p = f + 2; p < count; ++p)
        if (slots[p].empty()) {
            e = p;
            break;
        }
    if (e < 0)
        return std::nullopt;
    for (int p = f + 1; p < e; ++p)
        if (!slots[p].occupied())
            return std::nullopt;
    return SlotRange{f + 1, e};
}

std::optional<int> CubaseSnapshot::movableSuccessor() const {
    const auto range = blockedSuccessors();
    if (range && range->count() == 1)
        return range->lower;
    return std::nullopt;
}

int CubaseSnapshot::insertionIndex(bool confirmedEnd) const {
    if (focus_requires_confirmation.value_or(false))
        throw DAWInsertError::unavailable(uncertainEditorMessage);
    const int count = static_cast<int>(slots.size());
    if (!focused_slot_uid) {
        if (confirmedEnd)
            fail(K::changed);
        for (int p = 0; p < count; ++p)
            if (slots[p].empty())
                return p;
        fail(K::noFreeSlot);
    }
    int f = -1;
    for (int p = 0; p < count; ++p)
        if (slots[p].uid == *focused_slot_uid && slots[p].occupied()) {
            f = p;
            break;
        }
    if (f < 0)
        fail(K::changed);
    if (!confirmedEnd) {
        if (f + 1 < count && slots[f + 1].empty())
            return f + 1;
        throw DAWInsertError::unavailable(occupiedSuccessorMessage(f + 1));
    }
    if (f + 1 >= count || !slots[f + 1].occupied())
        fail(K::changed);
    int last = -1;
    for (int p = count - 1; p >= 0; --p)
        if (slots[p].occupied()) {
            last = p;
            break;
        }
    if (last + 1 < count && slots[last + 1].empty())
        return last + 1;
    fail(K::changed);
}

bool CubaseSnapshot::showsSameChannel(const CubaseSnapshot& other) const {
    return project_uid == other.project_uid && track_uid == other.track_uid && track_id == other.track_id &&
           track_type == other.track_type && track_name == other.track_name &&
           selected_count == other.selected_count && instrument == other.instrument &&
           configuration == other.configuration;
}

bool CubaseSnapshot::hasSameMix(const CubaseSnapshot& other) const {
    return showsSameChannel(other) && slots == other.slots;
}

} // namespace qel
