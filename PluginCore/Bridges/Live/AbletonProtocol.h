#pragma once
// The decisions the Live bridge takes on the script's data: the formats to offer, the one browser
// entry that is the library plug-in, the refused plug-in versions and the proof of an insert.

#include "PluginCore/Bridges/Live/AbletonSnapshot.h"
#include "PluginCore/Bridges/Live/AbletonVST2Registry.h"
#include "PluginCore/Model/Plugin.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct AbletonProtocol {
    // "VST3", "AU", "VST2" in this order, as far as the plug-in has them.
    static std::vector<std::string> formats(const Plugin& plugin);
    // Throws DAWInsertError pluginNotFound or ambiguous.
    static AbletonCatalogEntry match(const Plugin& plugin, const std::vector<AbletonCatalogEntry>& entries,
                                     const std::vector<AbletonVST2Registry::Record>& registrations);
    static bool knownInitializationFailure(std::string_view name, std::string_view vendor,
                                           std::string_view version);
    // Throws unless `after` is `before` with one new audio effect named `name` at `index` (the end
    // when absent).
    static void validateInsertion(const AbletonSnapshot& before, const AbletonSnapshot& after,
                                  const std::string& name, std::optional<std::int64_t> index);
};

} // namespace qel
