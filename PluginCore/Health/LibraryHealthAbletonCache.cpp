// The stored form of the Live-set cache: every key written and every key required.
#include "PluginCore/Health/LibraryHealth.h"

#include <limits>

namespace qel {

using Cache = LibraryHealth::AbletonCache;
using PPI = ProjectPluginInventory;

namespace {

json::Value timeValue(const std::array<std::int64_t, 2>& time) {
    json::Value v = json::Value::array();
    v.push(time[0]);
    v.push(time[1]);
    return v;
}

std::array<std::int64_t, 2> decodeTime(const json::Value& value) {
    const auto& items = value.asArray();
    if (items.size() != 2)
        throw json::JsonError("zwei Zahlen erwartet");
    return {items[0].asInt64(), items[1].asInt64()};
}

int decodeInt(const json::Value& value) {
    const std::int64_t n = value.asInt64();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw json::JsonError("Zahl ausserhalb des Bereichs");
    return static_cast<int>(n);
}

Cache::Stamp decodeStamp(const json::Value& value) {
    Cache::Stamp stamp;
    stamp.identity = json::withKey("identity", [&] { return value.at("identity").asUInt64(); });
    const std::int64_t device = json::withKey("device", [&] { return value.at("device").asInt64(); });
    if (device < std::numeric_limits<std::int32_t>::min() ||
        device > std::numeric_limits<std::int32_t>::max())
        throw json::JsonError("\"device\": Zahl ausserhalb des Bereichs");
    stamp.device = static_cast<std::int32_t>(device);
    stamp.bytes = json::withKey("bytes", [&] { return value.at("bytes").asInt64(); });
    stamp.modification = json::withKey("modification", [&] { return decodeTime(value.at("modification")); });
    stamp.change = json::withKey("change", [&] { return decodeTime(value.at("change")); });
    return stamp;
}

} // namespace

std::string Cache::encoded() const {
    json::Value filesValue = json::Value::object();
    for (const auto& [path, set] : files) {
        json::Value stamp = json::Value::object();
        stamp.set("identity", set.stamp.identity);
        stamp.set("device", static_cast<int>(set.stamp.device));
        stamp.set("bytes", set.stamp.bytes);
        stamp.set("modification", timeValue(set.stamp.modification));
        stamp.set("change", timeValue(set.stamp.change));
        json::Value references = json::Value::array();
        for (const auto& r : set.references)
            references.push(PPI::encode(r));
        json::Value record = json::Value::object();
        record.set("stamp", std::move(stamp));
        record.set("references", std::move(references));
        record.set("unreadable", set.unreadable);
        filesValue.set(path, std::move(record));
    }
    json::Value root = json::Value::object();
    root.set("version", version);
    root.set("files", std::move(filesValue));
    return json::write(root, json::Style::compact);
}

Cache Cache::decode(std::string_view text) {
    const json::Value root = json::parse(text);
    Cache cache;
    cache.version = json::withKey("version", [&] { return decodeInt(root.at("version")); });
    json::withKey("files", [&] {
        for (const auto& [path, record] : root.at("files").asObject()) {
            CachedSet set;
            set.stamp = json::withKey("stamp", [&] { return decodeStamp(record.at("stamp")); });
            json::withKey("references", [&] {
                for (const auto& r : record.at("references").asArray())
                    set.references.push_back(PPI::decodeReference(r));
            });
            set.unreadable = json::withKey("unreadable", [&] { return decodeInt(record.at("unreadable")); });
            cache.files.emplace(path, std::move(set));
        }
    });
    return cache;
}

} // namespace qel
