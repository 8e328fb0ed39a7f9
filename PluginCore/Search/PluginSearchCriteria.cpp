#include "PluginCore/Search/PluginSearchCriteria.h"

#include <algorithm>

namespace qel {

namespace {

constexpr std::string_view allFilter = "all";

std::optional<std::string> unlessAll(std::string_view filter) {
    if (filter == allFilter) return std::nullopt;
    return std::string(filter);
}

json::Value formatList(const std::vector<PluginFormat>& formats) {
    json::Value list = json::Value::array();
    for (auto f : formats) list.push(rawValue(f));
    return list;
}

PluginFormat formatFrom(const std::string& raw, std::string_view key) {
    auto f = pluginFormatFromRaw(raw);
    if (!f) throw json::JsonError("\"" + std::string(key) + "\": unknown plug-in format \"" + raw + "\"");
    return *f;
}

std::optional<PluginFormat> optionalFormat(const json::Value& v, std::string_view key) {
    auto raw = json::optionalString(v, key);
    if (!raw) return std::nullopt;
    return formatFrom(*raw, key);
}

}  // namespace

PluginSearchCriteria::PluginSearchCriteria(std::string query_, std::optional<std::string> manufacturer_,
                                           std::vector<std::string> categories_, std::optional<PluginFormat> format_,
                                           std::optional<PluginFormat> sidebarFormat_, std::optional<DAWTarget> daw_,
                                           std::optional<std::vector<PluginFormat>> compatibleFormats_,
                                           PluginSearchScope scope_, bool includeSystemComponents_,
                                           std::map<std::string, std::vector<std::string>> manufacturerCategories_,
                                           std::vector<std::string> subtypes_,
                                           PluginChannels::Filter channels_, std::string_view engine_)
    : query(std::move(query_)),
      manufacturer(std::move(manufacturer_)),
      categories(std::move(categories_)),
      format(format_),
      sidebarFormat(sidebarFormat_),
      daw(daw_),
      compatibleFormats(std::move(compatibleFormats_)),
      scope(scope_),
      includeSystemComponents(includeSystemComponents_),
      manufacturerCategories(std::move(manufacturerCategories_)),
      channels(unlessAll(PluginChannels::rawValue(channels_))),
      engine(unlessAll(engine_)) {
    std::sort(categories.begin(), categories.end());
    for (auto& [maker, list] : manufacturerCategories) std::sort(list.begin(), list.end());
    if (!subtypes_.empty()) {
        std::sort(subtypes_.begin(), subtypes_.end());
        subtypes = std::move(subtypes_);
    }
}

PluginChannels::Filter PluginSearchCriteria::channelFilter() const {
    if (!channels) return PluginChannels::Filter::all;
    return PluginChannels::filterFromRaw(*channels).value_or(PluginChannels::Filter::all);
}

json::Value PluginSearchCriteria::toJson() const {
    json::Value o = json::Value::object();
    o.set("query", query);
    if (manufacturer) o.set("manufacturer", *manufacturer);
    o.set("categories", json::stringArrayValue(categories));
    if (format) o.set("format", rawValue(*format));
    if (sidebarFormat) o.set("sidebarFormat", rawValue(*sidebarFormat));
    if (daw) o.set("daw", rawValue(*daw));
    if (compatibleFormats) o.set("compatibleFormats", formatList(*compatibleFormats));
    o.set("scope", rawValue(scope));
    o.set("includeSystemComponents", includeSystemComponents);
    json::Value makers = json::Value::object();
    for (const auto& [maker, list] : manufacturerCategories) makers.set(maker, json::stringArrayValue(list));
    o.set("manufacturerCategories", std::move(makers));
    if (subtypes) o.set("subtypes", json::stringArrayValue(*subtypes));
    if (channels) o.set("channels", *channels);
    if (engine) o.set("engine", *engine);
    return o;
}

PluginSearchCriteria PluginSearchCriteria::fromJson(const json::Value& v) {
    PluginSearchCriteria c;
    c.query = json::requiredString(v, "query");
    c.manufacturer = json::optionalString(v, "manufacturer");
    c.categories = json::requiredStringArray(v, "categories");
    c.format = optionalFormat(v, "format");
    c.sidebarFormat = optionalFormat(v, "sidebarFormat");
    if (auto raw = json::optionalString(v, "daw")) {
        auto target = dawTargetFromRaw(*raw);
        if (!target) throw json::JsonError("\"daw\": unknown DAW \"" + *raw + "\"");
        c.daw = *target;
    }
    if (auto raws = json::optionalStringArray(v, "compatibleFormats")) {
        std::vector<PluginFormat> formats;
        for (const auto& raw : *raws) formats.push_back(formatFrom(raw, "compatibleFormats"));
        c.compatibleFormats = std::move(formats);
    }
    std::string scopeText = json::requiredString(v, "scope");
    auto scope = pluginSearchScopeFromRaw(scopeText);
    if (!scope) throw json::JsonError("\"scope\": unknown search scope \"" + scopeText + "\"");
    c.scope = *scope;
    c.includeSystemComponents = json::requiredBool(v, "includeSystemComponents");
    try {
        for (const auto& [maker, list] : v.at("manufacturerCategories").asObject())
            c.manufacturerCategories.emplace(maker, json::stringArray(list));
    } catch (const json::JsonError& e) {
        throw json::JsonError(std::string("\"manufacturerCategories\": ") + e.what());
    }
    c.subtypes = json::optionalStringArray(v, "subtypes");
    c.channels = json::optionalString(v, "channels");
    c.engine = json::optionalString(v, "engine");
    return c;
}

}  // namespace qel
