#include "PluginCore/Model/PluginFolder.h"

#include "PluginCore/Support/Hash.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <unordered_set>

namespace qel {

PluginFolder::PluginFolder(std::string id_, std::string_view name_, const std::vector<std::string>& ids)
    : id(std::move(id_)), name(text::trimmed(name_)), pluginIDs(unique(ids)) {}

std::vector<std::string> PluginFolder::unique(const std::vector<std::string>& ids) {
    std::vector<std::string> out;
    out.reserve(ids.size());
    std::unordered_set<std::string_view> seen;
    seen.reserve(ids.size());
    for (const auto& id : ids) {
        if (id.empty() || !seen.insert(id).second)
            continue;
        out.push_back(id);
    }
    return out;
}

bool PluginFolder::isValid() const {
    if (name.empty() || text::graphemeCount(name) > maximumName)
        return false;
    if (pluginIDs.size() > maximumPlugins)
        return false;
    std::unordered_set<std::string_view> seen;
    seen.reserve(pluginIDs.size());
    for (const auto& pluginID : pluginIDs)
        if (!seen.insert(pluginID).second)
            return false;
    return true;
}

std::ptrdiff_t PluginFolder::add(const std::vector<std::string>& ids) {
    auto before = static_cast<std::ptrdiff_t>(pluginIDs.size());
    std::vector<std::string> combined = pluginIDs;
    combined.insert(combined.end(), ids.begin(), ids.end());
    pluginIDs = unique(combined);
    if (pluginIDs.size() > maximumPlugins)
        pluginIDs.resize(maximumPlugins);
    return static_cast<std::ptrdiff_t>(pluginIDs.size()) - before;
}

void PluginFolder::remove(const std::set<std::string>& ids) {
    std::erase_if(pluginIDs, [&](const std::string& pluginID) { return ids.count(pluginID) > 0; });
}

json::Value PluginFolder::toJson() const {
    json::Value o = json::Value::object();
    o.set("id", id);
    o.set("name", name);
    o.set("pluginIDs", json::stringArrayValue(pluginIDs));
    return o;
}

PluginFolder PluginFolder::fromJson(const json::Value& v) {
    PluginFolder f;
    f.id = json::requiredString(v, "id");
    f.name = json::requiredString(v, "name");
    f.pluginIDs = json::requiredStringArray(v, "pluginIDs");
    return f;
}

} // namespace qel

std::size_t std::hash<qel::PluginFolder>::operator()(const qel::PluginFolder& f) const noexcept {
    std::size_t seed = 0;
    qel::hashField(seed, f.id);
    qel::hashField(seed, f.name);
    qel::hashField(seed, f.pluginIDs);
    return seed;
}
