#include "PluginCore/Bridges/Bitwig/BitwigExchange.h"

#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/HostPluginName.h"
#include "PluginCore/Support/Json.h"

#include <cmath>
#include <limits>

namespace qel::bitwig {
namespace {

const json::Value& required(const json::Value& object, std::string_view key) {
    if (!object.isObject())
        throw DecodeError("object expected");
    const auto& members = object.asObject();
    auto found = members.find(key);
    if (found == members.end())
        throw DecodeError("missing key " + std::string(key));
    return found->second;
}

// JsonError from a strict accessor becomes a DecodeError: the text was JSON, the record is wrong.
template <typename F> auto field(const json::Value& object, std::string_view key, F read) {
    const json::Value& value = required(object, key);
    try {
        return read(value);
    } catch (const json::JsonError&) {
        throw DecodeError("bad value for " + std::string(key));
    }
}

std::int64_t integer(const json::Value& v) {
    return v.asInt64();
}
std::int32_t integer32(const json::Value& v) {
    std::int64_t n = v.asInt64();
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        throw DecodeError("32-bit integer out of range");
    return static_cast<std::int32_t>(n);
}
std::string text(const json::Value& v) {
    return v.asString();
}
bool boolean(const json::Value& v) {
    return v.asBool();
}
Uuid uuid(const json::Value& v) {
    auto parsed = Uuid::parse(v.asString());
    if (!parsed)
        throw DecodeError("UUID expected");
    return *parsed;
}

Device device(const json::Value& v) {
    return Device{field(v, "position", integer), field(v, "name", text),       field(v, "type", text),
                  field(v, "preset", text),      field(v, "enabled", boolean), field(v, "plugin", boolean)};
}

Snapshot snapshot(const json::Value& v) {
    Snapshot s{field(v, "project", text),
               field(v, "channel", text),
               field(v, "name", text),
               field(v, "kind", text),
               {}};
    const json::Value& devices = required(v, "devices");
    if (!devices.isArray())
        throw DecodeError("devices must be an array");
    s.devices.reserve(devices.asArray().size());
    for (const json::Value& d : devices.asArray())
        s.devices.push_back(device(d));
    return s;
}

// An optional key: absent or null is no value, anything else must decode.
template <typename F>
auto optionalField(const json::Value& object, std::string_view key, F read)
    -> std::optional<decltype(read(object))> {
    const json::Value* value = object.find(key);
    if (!value)
        return std::nullopt;
    try {
        return read(*value);
    } catch (const json::JsonError&) {
        throw DecodeError("bad value for " + std::string(key));
    }
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

std::optional<Status> decodeStatus(std::string_view text) {
    json::Value root = json::parse(text, json::DuplicateKeys::keepLast);
    if (root.isNull())
        return std::nullopt;
    if (!root.isObject())
        throw DecodeError("object expected");
    return Status{field(root, "version", integer), field(root, "instance", uuid),
                  field(root, "pid", integer32), field(root, "time", integer),
                  optionalField(root, "supportsRelativeInsert", boolean)};
}

std::optional<Receipt> decodeReceipt(std::string_view text) {
    json::Value root = json::parse(text, json::DuplicateKeys::keepLast);
    if (root.isNull())
        return std::nullopt;
    if (!root.isObject())
        throw DecodeError("object expected");
    Receipt r;
    r.version = field(root, "version", integer);
    r.instance = field(root, "instance", uuid);
    r.pid = field(root, "pid", integer32);
    r.id = field(root, "id", uuid);
    r.state = field(root, "state", bitwig::text);
    r.cid = field(root, "cid", bitwig::text);
    r.before = optionalField(root, "before", snapshot);
    r.after = optionalField(root, "after", snapshot);
    r.index = optionalField(root, "index", integer);
    return r;
}

bool isFresh(const Status& status, std::int32_t pid, double nowSeconds) {
    if (status.version != 1 || status.pid != pid)
        return false;
    double age = static_cast<double>(status.time) / 1000.0 - nowSeconds;
    return std::fabs(age) < 3.0;
}

std::int64_t expiry(double nowSeconds) {
    return static_cast<std::int64_t>((nowSeconds + 4.0) * 1000.0);
}

std::string requestText(const Uuid& instance, const Uuid& command, std::int64_t expiryMilliseconds,
                        std::string_view verb, const std::optional<Uuid>& token, std::string_view cid) {
    std::string out = "1\n";
    out += lower(instance.string()) + "\n";
    out += lower(command.string()) + "\n";
    out += std::to_string(expiryMilliseconds) + "\n";
    out += std::string(verb) + "\n";
    out += (token ? lower(token->string()) : std::string("-")) + "\n";
    out += cid;
    return out;
}

bool answers(const Receipt& receipt, const Status& session, const Uuid& command, std::string_view cid) {
    return receipt.version == session.version && receipt.instance == session.instance &&
           receipt.pid == session.pid && receipt.id == command && receipt.cid == cid;
}

void judge(const Receipt& receipt, bool submitted) {
    const std::string& state = receipt.state;
    if ((state == "prepared" && !submitted) || (state == "confirmed" && submitted))
        return;
    if (state == "selection")
        throw DAWInsertError::unavailable(selectionMessage());
    if (state == "device-selection")
        throw DAWInsertError::unavailable(deviceSelectionMessage());
    if (state == "full")
        throw DAWInsertError(DAWInsertError::Kind::noFreeSlot);
    if (state == "changed")
        throw DAWInsertError(DAWInsertError::Kind::changed);
    throw DAWInsertError(DAWInsertError::Kind::unconfirmed);
}

DAWTrackSnapshot Snapshot::trackSnapshot(const Uuid& instance) const {
    DAWTrackSnapshot track;
    track.sessionID = instance.string();
    track.trackID = channel;
    track.trackName = name;
    track.selectedTrackCount = 1;
    track.channel = DAWChannel::hostManaged();
    for (const Device& d : devices)
        track.slots.push_back(DAWSlotState::occupied(d.name));
    track.slots.push_back(DAWSlotState::empty());
    return track;
}

bool Snapshot::confirmsInsert(const Snapshot& after, std::int64_t index, const Plugin& plugin) const {
    if (project != after.project || channel != after.channel || name != after.name || kind != after.kind)
        return false;
    if (after.devices.size() != devices.size() + 1)
        return false;
    if (index < 0 || index >= static_cast<std::int64_t>(after.devices.size()))
        return false;
    const Device& added = after.devices[static_cast<std::size_t>(index)];
    if (added.position != index || !added.plugin || added.type != "audio-effect")
        return false;
    if (!HostPluginName::matches(added.name, plugin.name, plugin.manufacturer))
        return false;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const Device& old = devices[i];
        if (old.position != static_cast<std::int64_t>(i))
            return false;
        std::size_t j = static_cast<std::int64_t>(i) < index ? i : i + 1;
        const Device& moved = after.devices[j];
        if (moved.position != static_cast<std::int64_t>(j) || moved.name != old.name ||
            moved.type != old.type || moved.preset != old.preset || moved.enabled != old.enabled ||
            moved.plugin != old.plugin)
            return false;
    }
    return true;
}

std::string setupMessage() {
    return "Verbinde Bitwig unter Einstellungen → DAW & iLok und füge in Bitwigs Einstellungen unter "
           "Controllers "
           "den Controller «QEL Media → Orrelin» hinzu.";
}
std::string requestBusyMessage() {
    return "Bitwig verarbeitet noch einen Auftrag. Bitte kurz warten.";
}
std::string selectionMessage() {
    return "Wähle in Bitwig genau eine Spur mit sichtbarer Gerätekette. In Projekten mit mehr als 64 Spuren "
           "ist "
           "die Auswahlprüfung hier nicht verfügbar.";
}
std::string deviceSelectionMessage() {
    return "Wähle in Bitwig ein Gerät direkt in der Kette der Spur. Die aktuelle Geräteauswahl ist "
           "verschachtelt, "
           "fixiert oder mehrdeutig.";
}
std::string insertBusyMessage() {
    return "Bitwig verarbeitet noch einen Insert.";
}
std::string outdatedMessage() {
    return "Aktualisiere den Bitwig-Controller unter Einstellungen → DAW & iLok und lade ihn in Bitwig neu. "
           "Das "
           "Einsetzen hinter dem gewählten Gerät braucht Erweiterung 1.3.";
}

} // namespace qel::bitwig
