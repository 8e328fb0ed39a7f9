#pragma once
// One plug-in entry of a DAW's own catalogue, in the five fields the Steinberg and Fender
// catalogues share, and the VST3 choice among such entries for a library plug-in.

#include "PluginCore/Model/Plugin.h"

#include <string>
#include <vector>

namespace qel {

struct StudioProCatalogEntry {
    std::string mPluginName;
    std::string mPluginVendor;
    std::string mFormatVersion;
    std::string mSubCategories;
    std::string mPluginUID;
    bool operator==(const StudioProCatalogEntry&) const = default;

    // The plug-in's one VST3 effect among the entries: by the library's VST3 processor class ids
    // where it knows them, else by maker and name. Throws DAWInsertError: `pluginNotFound`, or
    // `ambiguous` when the matching entries differ.
    static StudioProCatalogEntry matchVST3(const Plugin& plugin,
                                           const std::vector<StudioProCatalogEntry>& entries);
};

} // namespace qel
