#pragma once
// The DAW's plug-in list as the MIDI Remote script (and Studio Pro's settings) report it, and the
// choice of the one entry that is a library plug-in. Shared with the REAPER, Studio Pro and
// FL Studio bridges.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Json.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct CubasePluginEntry {
    std::string mPluginName;
    std::string mPluginVendor;
    std::string mFormatVersion;
    std::string mSubCategories;
    std::string mPluginUID;

    CubasePluginEntry() = default;
    CubasePluginEntry(std::string name, std::string vendor, std::string format, std::string subCategories,
                      std::string uid)
        : mPluginName(std::move(name)), mPluginVendor(std::move(vendor)), mFormatVersion(std::move(format)),
          mSubCategories(std::move(subCategories)), mPluginUID(std::move(uid)) {}

    // All five keys required as strings; throws json::JsonError otherwise.
    static CubasePluginEntry fromJSON(const json::Value& value);
    bool operator==(const CubasePluginEntry&) const = default;
};

struct CubasePluginCatalog {
    // White space, braces and hyphens removed, upper-cased; absent unless exactly 32 ASCII
    // hexadecimal digits remain.
    static std::optional<std::string> cid(std::string_view text);
    // The class ids of the plug-in's own VST3 installations (bundle references skipped).
    static std::set<std::string> processorIDs(const Plugin& plugin);
    // The one entry that names the plug-in. Throws DAWInsertError: pluginNotFound or ambiguous.
    static CubasePluginEntry match(const Plugin& plugin, const std::vector<CubasePluginEntry>& entries);
};

} // namespace qel
