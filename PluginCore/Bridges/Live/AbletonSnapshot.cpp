#include "PluginCore/Bridges/Live/AbletonSnapshot.h"

#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Text.h"

#include <set>

namespace qel {

namespace {

constexpr std::size_t maxTextBytes = 1024;
constexpr std::size_t maxTrackDevices = 64;
constexpr std::size_t maxTreeDevices = 256;
constexpr int maxDepth = 8;

bool lengthOK(const std::string& text) {
    return !text.empty() && text.size() <= maxTextBytes;
}

// Texts are compared in their composed form, so canonically equivalent spellings are equal.
std::string readText(const json::Value& object, std::string_view key) {
    return text::composed(json::requiredString(object, key));
}

std::optional<std::string> optionalText(const json::Value& object, std::string_view key) {
    auto value = json::optionalString(object, key);
    if (value)
        return text::composed(*value);
    return value;
}

const json::Array& requiredArray(const json::Value& object, std::string_view key) {
    const json::Value* value = object.find(key);
    if (!value || !value->isArray())
        throw json::JsonError("\"" + std::string(key) + "\": an array is required");
    return value->asArray();
}

void requireObject(const json::Value& value) {
    if (!value.isObject())
        throw json::JsonError("an object is required");
}

AbletonChain chainFromJson(const json::Value& value) {
    requireObject(value);
    AbletonChain chain;
    chain.id = readText(value, "id");
    json::withKey("devices", [&] {
        for (const auto& item : requiredArray(value, "devices"))
            chain.devices.push_back(abletonDeviceFromJson(item));
    });
    return chain;
}

struct Walk {
    std::size_t count = 0;
    std::set<std::string> ids;

    bool fresh(const std::string& id) { return AbletonSnapshot::identity(id) && ids.insert(id).second; }

    void visit(const std::vector<AbletonDevice>& devices, int depth) {
        const auto fail = [] { throw DAWInsertError(DAWInsertError::Kind::unknownSlots); };
        if (depth > maxDepth)
            fail();
        for (const auto& device : devices) {
            if (++count > maxTreeDevices)
                fail();
            if (!fresh(device.id))
                fail();
            if (!lengthOK(device.name) || !lengthOK(device.class_name))
                fail();
            if (device.kind != 0 && device.kind != 1 && device.kind != 2 && device.kind != 4)
                fail();
            for (const auto& chain : device.chains) {
                if (!fresh(chain.id))
                    fail();
                visit(chain.devices, depth + 1);
            }
        }
    }
};

} // namespace

bool AbletonChain::operator==(const AbletonChain& other) const {
    return id == other.id && devices == other.devices;
}

bool AbletonSnapshot::identity(std::string_view text) {
    if (text.empty() || text.size() > 19 || text.front() == '0')
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return text.size() < 19 || text <= "9223372036854775807";
}

void AbletonSnapshot::validate() const {
    static const std::set<std::string, std::less<>> kinds{"audio", "instrument", "group", "return", "master"};
    if (!identity(song) || !identity(track) || !lengthOK(name) || selected_count != 1 ||
        !kinds.contains(kind) || devices.size() > maxTrackDevices)
        throw DAWInsertError(DAWInsertError::Kind::selection);
    Walk walk;
    walk.visit(devices, 0);
}

DAWTrackSnapshot AbletonSnapshot::trackSnapshot(const std::string& instance) const {
    DAWTrackSnapshot snapshot;
    snapshot.sessionID = instance + ":" + song;
    snapshot.trackID = track;
    snapshot.trackName = name;
    snapshot.selectedTrackCount = static_cast<int>(selected_count);
    snapshot.channel = DAWChannel::hostManaged();
#pragma push_macro("slots")
#undef slots
    for (const auto& device : devices)
        snapshot.slots.push_back(DAWSlotState::occupied(device.name));
    if (devices.size() < maxTrackDevices)
        snapshot.slots.push_back(DAWSlotState::empty());
#pragma pop_macro("slots")
    return snapshot;
}

AbletonDevice abletonDeviceFromJson(const json::Value& value) {
    requireObject(value);
    AbletonDevice device;
    device.id = readText(value, "id");
    device.name = readText(value, "name");
    device.class_name = readText(value, "class_name");
    device.kind = json::requiredInt64(value, "kind");
    json::withKey("chains", [&] {
        for (const auto& item : requiredArray(value, "chains"))
            device.chains.push_back(chainFromJson(item));
    });
    return device;
}

json::Value toJson(const AbletonDevice& device) {
    json::Value chains = json::Value::array();
    for (const auto& chain : device.chains) {
        json::Value devices = json::Value::array();
        for (const auto& inner : chain.devices)
            devices.push(toJson(inner));
        json::Value c = json::Value::object();
        c.set("id", chain.id);
        c.set("devices", std::move(devices));
        chains.push(std::move(c));
    }
    json::Value v = json::Value::object();
    v.set("id", device.id);
    v.set("name", device.name);
    v.set("class_name", device.class_name);
    v.set("kind", device.kind);
    v.set("chains", std::move(chains));
    return v;
}

AbletonSnapshot AbletonSnapshot::fromJson(const json::Value& value) {
    requireObject(value);
    AbletonSnapshot snapshot;
    snapshot.song = readText(value, "song");
    snapshot.track = readText(value, "track");
    snapshot.name = readText(value, "name");
    snapshot.kind = readText(value, "kind");
    snapshot.selected_count = json::requiredInt64(value, "selected_count");
    json::withKey("devices", [&] {
        for (const auto& item : requiredArray(value, "devices"))
            snapshot.devices.push_back(abletonDeviceFromJson(item));
    });
    return snapshot;
}

json::Value AbletonSnapshot::toJson() const {
    json::Value list = json::Value::array();
    for (const auto& device : devices)
        list.push(qel::toJson(device));
    json::Value v = json::Value::object();
    v.set("song", song);
    v.set("track", track);
    v.set("name", name);
    v.set("kind", kind);
    v.set("selected_count", selected_count);
    v.set("devices", std::move(list));
    return v;
}

AbletonCatalogEntry AbletonCatalogEntry::fromJson(const json::Value& value) {
    requireObject(value);
    AbletonCatalogEntry entry;
    entry.uri = readText(value, "uri");
    entry.name = readText(value, "name");
    entry.vendor = readText(value, "vendor");
    entry.format = readText(value, "format");
    entry.ambiguous = json::optionalBool(value, "ambiguous");
    entry.module_path = optionalText(value, "module_path");
    entry.device_id = optionalText(value, "device_id");
    entry.module_fingerprint = optionalText(value, "module_fingerprint");
    return entry;
}

json::Value AbletonCatalogEntry::toJson() const {
    json::Value v = json::Value::object();
    v.set("uri", uri);
    v.set("name", name);
    v.set("vendor", vendor);
    v.set("format", format);
    if (ambiguous)
        v.set("ambiguous", *ambiguous);
    if (module_path)
        v.set("module_path", *module_path);
    if (device_id)
        v.set("device_id", *device_id);
    if (module_fingerprint)
        v.set("module_fingerprint", *module_fingerprint);
    return v;
}

} // namespace qel
