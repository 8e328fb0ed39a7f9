#pragma once
// One product installed in several formats should carry one maker and one name. An Audio Unit's
// registration often differs from the VST/VST3 bundle of the same identifier; where the identifiers
// and versions point to exactly one Audio Unit value, the other entries take it.

#include "PluginCore/Model/Plugin.h"

#include <vector>

namespace qel {

struct InstalledMetadata {
    // Only makers and names change; ids, installations, count and order stay.
    static std::vector<Plugin> reconcile(const std::vector<Plugin>& plugins);
};

} // namespace qel
