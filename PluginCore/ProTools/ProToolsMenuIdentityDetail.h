#pragma once
// Building blocks shared by the sources of the Pro Tools menu identity; not for other callers.

#include "PluginCore/Model/Plugin.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace qel::ProToolsMenuIdentity::detail {

// A Blue Cat product with one AAX bundle per channel width.
struct BlueCatPair {
    std::string stem;
    std::string name;
};

// The bundle ids of the plug-in's AAX installations, in lower case.
std::set<std::string> aaxBundleIDs(const Plugin& plugin);
// The first pair row that every id belongs to; null for no ids or no such row.
const BlueCatPair* blueCatPair(const std::set<std::string>& ids);
bool isChorusPair(const BlueCatPair* pair);
// The name without a leading maker name (given by its key), or nothing.
std::optional<std::string> removingManufacturerPrefix(std::string_view name, std::string_view makerKey);

} // namespace qel::ProToolsMenuIdentity::detail
