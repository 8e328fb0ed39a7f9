#pragma once
// A folder the user fills by hand: a name and an ordered list of plug-in ids. It holds
// references only; removing an id or the folder never touches the plug-in.

#include "PluginCore/Support/Json.h"

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct PluginFolder {
    static constexpr std::size_t maximumName = 80; // user-perceived characters
    static constexpr std::size_t maximumPlugins = 5000;

    std::string id;
    std::string name;
    std::vector<std::string> pluginIDs;

    PluginFolder() = default;
    // Trims the name at both ends and cleans the ids; the limits are left to isValid().
    PluginFolder(std::string id, std::string_view name, const std::vector<std::string>& pluginIDs);

    // Non-empty name of at most 80 characters, at most 5000 ids, none twice.
    bool isValid() const;
    // Appends the new ids (keeping the first 5000) and returns new count minus old count; this is
    // negative when the stored list held repeats or more than 5000 ids.
    std::ptrdiff_t add(const std::vector<std::string>& ids);
    void remove(const std::set<std::string>& ids);

    // Each non-empty id once, in order of first occurrence.
    static std::vector<std::string> unique(const std::vector<std::string>& ids);

    // Reading keeps the values exactly as stored: no trimming, cleaning or limits.
    json::Value toJson() const;
    static PluginFolder fromJson(const json::Value& value);

    bool operator==(const PluginFolder&) const = default;
};

} // namespace qel

template <> struct std::hash<qel::PluginFolder> {
    std::size_t operator()(const qel::PluginFolder& f) const noexcept;
};
