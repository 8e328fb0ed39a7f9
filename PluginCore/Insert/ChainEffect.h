#pragma once
// One effect of a chain: the plug-in with the categories a single insert would pass with it.

#include "PluginCore/Model/Plugin.h"

#include <string>
#include <vector>

namespace qel {

struct ChainEffect {
    Plugin plugin;
    std::vector<std::string> categories;

    bool operator==(const ChainEffect&) const = default;
};

} // namespace qel
