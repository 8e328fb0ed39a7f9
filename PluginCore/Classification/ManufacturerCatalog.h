#pragma once
// The makers of a set of plug-ins, one group per maker key, and the two maker keys: the built-in one
// (fixed alias table only) and the one that also follows the user's maker combinations once.

#include "PluginCore/Model/Plugin.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// The library's manufacturerAliases: built-in maker key -> maker name chosen by the user.
using ManufacturerAliases = std::map<std::string, std::string>;

struct ManufacturerGroup {
    std::string name;
    // Where the plug-ins stand in the list the groups were made of, which must outlive them.
    std::vector<const Plugin*> plugins;

    const std::string& id() const { return name; }

    // Groups by the exact maker text, in Finder order of the names; "Unbekannter Hersteller" last.
    static std::vector<ManufacturerGroup> make(const std::vector<Plugin>& plugins);

    bool operator==(const ManufacturerGroup&) const = default;
};

class ManufacturerCatalog {
public:
    ManufacturerCatalog() = default;
    // Points into `plugins`, which must outlive the catalog or be handed to `rebase`.
    ManufacturerCatalog(const std::vector<Plugin>& plugins, const ManufacturerAliases& aliases);

    // The normalised maker name through the built-in alias table.
    static std::string sourceKey(std::string_view manufacturer);
    // The built-in key, with one hop through the user's aliases.
    static std::string key(std::string_view manufacturer, const ManufacturerAliases& aliases);

    std::string name(std::string_view manufacturer, const ManufacturerAliases& aliases) const;
    // The groups whose name and maker texts hold every search term, in catalogue order.
    std::vector<ManufacturerGroup> matching(std::string_view search) const;
    // The same groups where they stand in the catalogue, for callers that only read them.
    std::vector<const ManufacturerGroup*> matchingGroups(std::string_view search) const;

    // The same plug-ins now stand, position for position, in `to` instead of `from`.
    void rebase(const std::vector<Plugin>& from, const std::vector<Plugin>& to);

    const std::vector<ManufacturerGroup>& groups() const { return groups_; }
    // Every maker text of the plug-ins, exactly as written -> its maker's display name.
    const std::map<std::string, std::string>& names() const { return names_; }

    bool operator==(const ManufacturerCatalog&) const = default;

private:
    std::vector<ManufacturerGroup> groups_;
    std::map<std::string, std::string> names_;
};

} // namespace qel
