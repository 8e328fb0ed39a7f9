#include "PluginCore/Model/PluginGroup.h"

#include "PluginCore/Support/Hash.h"

#include <algorithm>

namespace qel {

PluginGroup::PluginGroup(std::string id_, std::string name_, std::vector<std::string> ids)
    : id(std::move(id_)), name(std::move(name_)), pluginIDs(std::move(ids)) {
    std::sort(pluginIDs.begin(), pluginIDs.end());
    pluginIDs.erase(std::unique(pluginIDs.begin(), pluginIDs.end()), pluginIDs.end());
}

json::Value PluginGroup::toJson() const {
    json::Value o = json::Value::object();
    o.set("id", id);
    o.set("name", name);
    o.set("pluginIDs", json::stringArrayValue(pluginIDs));
    return o;
}

PluginGroup PluginGroup::fromJson(const json::Value& v) {
    PluginGroup g;
    g.id = json::requiredString(v, "id");
    g.name = json::requiredString(v, "name");
    g.pluginIDs = json::requiredStringArray(v, "pluginIDs");
    return g;
}

} // namespace qel

std::size_t std::hash<qel::PluginGroup>::operator()(const qel::PluginGroup& g) const noexcept {
    std::size_t seed = 0;
    qel::hashField(seed, g.id);
    qel::hashField(seed, g.name);
    qel::hashField(seed, g.pluginIDs);
    return seed;
}
