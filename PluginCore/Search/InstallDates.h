#pragma once
// A plug-in's install date: the earliest creation (birth) time of its installed bundles, each read
// from the item itself, a symbolic link not followed. Items that cannot be read, or whose file
// system keeps no birth time, give nothing.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Date.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qel::InstallDates {

std::optional<Date> creationDate(const std::filesystem::path& item);
std::optional<Date> earliest(const std::vector<std::string>& paths);
std::optional<Date> of(const Plugin& plugin);

// One plug-in's id with the paths of its installations, for the work off the UI thread.
using Request = std::pair<std::string, std::vector<std::string>>;
// An entry for every id, also those without a date.
std::map<std::string, std::optional<Date>> compute(const std::vector<Request>& requests);

} // namespace qel::InstallDates
