#pragma once
// The first usage records of a library that has none yet, rebuilt from the inserts the insert log
// remembers: only plain inserts and those of the quick launcher and the quick search count, and
// only under a name that belongs to exactly one plug-in of the library.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Search/PluginUsage.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qel::UsageSeed {

// The records the log's text gives the plug-ins, by plug-in id.
std::map<std::string, PluginUsage> fromLogText(std::string_view text, const std::vector<Plugin>& plugins);
// The same for the log file; empty when it cannot be read as UTF-8 text.
std::map<std::string, PluginUsage> fromInsertLog(const std::filesystem::path& log,
                                                 const std::vector<Plugin>& plugins);

} // namespace qel::UsageSeed
