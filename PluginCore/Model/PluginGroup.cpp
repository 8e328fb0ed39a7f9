#include "PluginCore/Model/PluginGroup.h"

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Support/Hash.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

namespace qel {

PluginGroup::PluginGroup(std::string id_, std::string name_, std::vector<std::string> ids)
    : id(std::move(id_)), name(std::move(name_)), pluginIDs(std::move(ids)) {
    std::sort(pluginIDs.begin(), pluginIDs.end());
    pluginIDs.erase(std::unique(pluginIDs.begin(), pluginIDs.end()), pluginIDs.end());
}

namespace {

std::set<std::string> significantWords(const std::string& name) {
    static const std::array<std::string_view, 11> stopWords{
        "the", "and", "audio", "plugin", "mono", "stereo", "vst", "vst3", "au", "aax", "fx"};
    std::set<std::string> words;
    for (auto& word : text::alphanumericRuns(name)) {
        if (text::graphemeCount(word) < 3)
            continue;
        if (std::find(stopWords.begin(), stopWords.end(), word) != stopWords.end())
            continue;
        words.insert(std::move(word));
    }
    return words;
}

} // namespace

bool PluginGroup::namesBelongTogether(const std::vector<Plugin>& plugins) {
    std::vector<std::string> names;
    for (const auto& plugin : plugins) {
        auto variant = ChannelVariants::parse(plugin);
        names.push_back(text::lowercased(variant ? variant->product : plugin.name));
    }
    if (names.size() < 2)
        return true;

    const std::string first = Plugin::normalized(names.front());
    if (text::graphemeCount(first) >= 4) {
        const std::string prefix = text::graphemePrefix(first, 4);
        if (std::all_of(names.begin(), names.end(), [&](const std::string& name) {
                return Plugin::normalized(name).starts_with(prefix);
            }))
            return true;
    }

    std::set<std::string> shared = significantWords(names.front());
    for (std::size_t i = 1; i < names.size() && !shared.empty(); ++i) {
        std::set<std::string> words = significantWords(names[i]);
        std::erase_if(shared, [&](const std::string& word) { return !words.count(word); });
    }
    return !shared.empty();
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
