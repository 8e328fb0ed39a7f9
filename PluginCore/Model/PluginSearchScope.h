#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

// Which part of the library a search keeps: everything, favourites, records still to be
// completed, or plug-ins with an Intel-only format.
enum class PluginSearchScope { all, favorites, missing, rosetta };

inline constexpr std::array<PluginSearchScope, 4> allPluginSearchScopes{
    PluginSearchScope::all, PluginSearchScope::favorites, PluginSearchScope::missing,
    PluginSearchScope::rosetta};

// "all", "favorites", "missing", "rosetta".
const std::string& rawValue(PluginSearchScope scope);
std::optional<PluginSearchScope> pluginSearchScopeFromRaw(std::string_view raw);

} // namespace qel
