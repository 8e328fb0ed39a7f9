#pragma once
// A family of variants that the user formed by hand (mono, stereo, ... of one product),
// shown as one card in the browser.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Json.h"

#include <cstddef>
#include <string>
#include <vector>

namespace qel {

struct PluginGroup {
    std::string id;
    std::string name;
    std::vector<std::string> pluginIDs;

    PluginGroup() = default;
    // Stores id and name as given and the ids once each, in plain ascending order.
    PluginGroup(std::string id, std::string name, std::vector<std::string> pluginIDs);

    // Reading keeps the stored member list as it is, repeats and order included.
    json::Value toJson() const;
    static PluginGroup fromJson(const json::Value& value);

    bool operator==(const PluginGroup&) const = default;
};

} // namespace qel

template <> struct std::hash<qel::PluginGroup> {
    std::size_t operator()(const qel::PluginGroup& g) const noexcept;
};
