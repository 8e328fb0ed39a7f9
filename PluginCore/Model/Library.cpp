#include "PluginCore/Model/Library.h"

namespace qel {

namespace {

template <typename T>
json::Value recordArray(const std::vector<T>& records) {
    json::Value a = json::Value::array();
    for (const auto& r : records) a.push(r.toJson());
    return a;
}

template <typename T>
std::vector<T> readRecords(const json::Value& array) {
    std::vector<T> out;
    out.reserve(array.asArray().size());
    for (const auto& item : array.asArray()) out.push_back(T::fromJson(item));
    return out;
}

// Runs a member's reader and names the member in the error.
template <typename F>
auto member(std::string_view key, F&& read) -> decltype(read()) {
    try {
        return read();
    } catch (const json::JsonError& e) {
        throw json::JsonError("\"" + std::string(key) + "\": " + e.what());
    }
}

}  // namespace

json::Value Library::toJson() const {
    json::Value o = json::Value::object();
    o.set("schemaVersion", schemaVersion);
    o.set("plugins", recordArray(plugins));
    if (disabledPlugins) o.set("disabledPlugins", recordArray(*disabledPlugins));
    if (pendingArtworkRetakes) {
        json::Value m = json::Value::object();
        for (const auto& [id, formats] : *pendingArtworkRetakes) {
            json::Value list = json::Value::array();
            for (auto f : formats) list.push(rawValue(f));
            m.set(id, std::move(list));
        }
        o.set("pendingArtworkRetakes", std::move(m));
    }
    json::Value d = json::Value::object();
    for (const auto& [id, record] : details) d.set(id, record.toJson());
    o.set("details", std::move(d));
    o.set("purchases", recordArray(purchases));
    if (savedSearches) o.set("savedSearches", recordArray(*savedSearches));
    if (folders) o.set("folders", recordArray(*folders));
    if (pluginGroups) o.set("pluginGroups", recordArray(*pluginGroups));
    if (disabledAutoGroups) o.set("disabledAutoGroups", json::stringArrayValue(*disabledAutoGroups));
    if (manufacturerAliases) {
        json::Value m = json::Value::object();
        for (const auto& [k, v] : *manufacturerAliases) m.set(k, v);
        o.set("manufacturerAliases", std::move(m));
    }
    if (manufacturerVisibility) {
        json::Value m = json::Value::object();
        for (const auto& [k, v] : *manufacturerVisibility) m.set(k, rawValue(v));
        o.set("manufacturerVisibility", std::move(m));
    }
    if (favoriteManufacturers) o.set("favoriteManufacturers", json::stringArrayValue(*favoriteManufacturers));
    if (lastScan) o.set("lastScan", lastScan->secondsSinceReference);
    return o;
}

Library Library::fromJson(const json::Value& v) {
    Library l;
    if (!v.isObject()) throw json::JsonError("the library document is not a JSON object");
    auto version = json::requiredInt64(v, "schemaVersion");
    if (version != currentSchemaVersion)
        throw json::JsonError("unsupported schemaVersion " + std::to_string(version));
    l.schemaVersion = static_cast<int>(version);
    l.plugins = member("plugins", [&] { return readRecords<Plugin>(v.at("plugins")); });
    if (auto p = v.find("disabledPlugins"))
        l.disabledPlugins = member("disabledPlugins", [&] { return readRecords<Plugin>(*p); });
    if (auto p = v.find("pendingArtworkRetakes")) {
        l.pendingArtworkRetakes = member("pendingArtworkRetakes", [&] {
            std::map<std::string, std::vector<PluginFormat>> m;
            for (const auto& [id, list] : p->asObject()) {
                std::vector<PluginFormat> formats;
                for (const auto& item : list.asArray()) {
                    auto f = pluginFormatFromRaw(item.asString());
                    if (!f) throw json::JsonError("unknown plug-in format \"" + item.asString() + "\"");
                    formats.push_back(*f);
                }
                m.emplace(id, std::move(formats));
            }
            return m;
        });
    }
    l.details = member("details", [&] {
        std::map<std::string, PluginDetails> m;
        for (const auto& [id, record] : v.at("details").asObject()) m.emplace(id, PluginDetails::fromJson(record));
        return m;
    });
    l.purchases = member("purchases", [&] { return readRecords<Purchase>(v.at("purchases")); });
    if (auto p = v.find("savedSearches"))
        l.savedSearches = member("savedSearches", [&] { return readRecords<SavedPluginSearch>(*p); });
    if (auto p = v.find("folders")) l.folders = member("folders", [&] { return readRecords<PluginFolder>(*p); });
    if (auto p = v.find("pluginGroups"))
        l.pluginGroups = member("pluginGroups", [&] { return readRecords<PluginGroup>(*p); });
    l.disabledAutoGroups = json::optionalStringArray(v, "disabledAutoGroups");
    if (auto p = v.find("manufacturerAliases")) {
        l.manufacturerAliases = member("manufacturerAliases", [&] {
            std::map<std::string, std::string> m;
            for (const auto& [k, value] : p->asObject()) m.emplace(k, value.asString());
            return m;
        });
    }
    if (auto p = v.find("manufacturerVisibility")) {
        l.manufacturerVisibility = member("manufacturerVisibility", [&] {
            std::map<std::string, LibraryVisibility> m;
            for (const auto& [k, value] : p->asObject()) {
                auto visibility = libraryVisibilityFromRaw(value.asString());
                if (!visibility) throw json::JsonError("unknown visibility \"" + value.asString() + "\"");
                m.emplace(k, *visibility);
            }
            return m;
        });
    }
    l.favoriteManufacturers = json::optionalStringArray(v, "favoriteManufacturers");
    if (auto seconds = json::optionalDouble(v, "lastScan")) l.lastScan = Date{*seconds};
    return l;
}

std::string Library::encoded() const { return json::write(toJson(), json::Style::pretty); }

Library Library::decode(std::string_view text) { return fromJson(json::parse(text)); }

}  // namespace qel
