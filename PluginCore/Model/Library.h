#pragma once
// The library document: everything the system keeps about the plug-ins of this computer.

#include "PluginCore/Model/LibraryVisibility.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Model/PluginFolder.h"
#include "PluginCore/Model/PluginGroup.h"
#include "PluginCore/Model/Purchase.h"
#include "PluginCore/Model/SavedPluginSearch.h"
#include "PluginCore/Support/Date.h"
#include "PluginCore/Support/Json.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qel {

// A library document whose schemaVersion is a number other than 1: written by another version.
class UnsupportedSchemaVersion : public json::JsonError {
public:
    using json::JsonError::JsonError;
};

struct Library {
    static constexpr int currentSchemaVersion = 1;

    int schemaVersion = currentSchemaVersion;
    std::vector<Plugin> plugins;
    std::optional<std::vector<Plugin>> disabledPlugins;
    std::optional<std::map<std::string, std::vector<PluginFormat>>> pendingArtworkRetakes;
    std::map<std::string, PluginDetails> details;
    std::vector<Purchase> purchases;
    std::optional<std::vector<SavedPluginSearch>> savedSearches;
    std::optional<std::vector<PluginFolder>> folders;
    std::optional<std::vector<PluginGroup>> pluginGroups;
    std::optional<std::vector<std::string>> disabledAutoGroups;
    std::optional<std::map<std::string, std::string>> manufacturerAliases;
    std::optional<std::map<std::string, LibraryVisibility>> manufacturerVisibility;
    std::optional<std::vector<std::string>> favoriteManufacturers;
    std::optional<Date> lastScan;

    json::Value toJson() const;
    // Strict: a missing required member, a wrong type, a bad record or a schemaVersion other
    // than 1 refuses the whole document (json::JsonError).
    static Library fromJson(const json::Value& value);

    // The file form: pretty-printed, keys sorted at every level. Written straight from the
    // records, byte for byte what json::write(toJson()) gives.
    std::string encoded() const;
    // Reads the file form record by record, without a tree of the whole document, as strictly as
    // fromJson(json::parse(text)). A schemaVersion that is a number other than 1 throws
    // UnsupportedSchemaVersion when the text is well-formed, whatever else is wrong with it.
    static Library decode(std::string_view text);
    // The same for a text read a piece at a time (a file need not be in memory whole).
    static Library decode(const json::ReadBytes& read);

    // Visibility and totals; they need the classification rules, so they live in
    // PluginCore/Classification/LibraryTotals.cpp.

    // The setting for the plug-in's maker, by its exact name and by "maker:" and its maker key,
    // whichever is more restrictive.
    LibraryVisibility makerVisibility(const Plugin& plugin) const;
    // The more restrictive of the maker's and the plug-in's own setting.
    LibraryVisibility visibility(const Plugin& plugin) const;
    // Hidden only for being a system component; any own setting switches this off.
    bool isAutomaticallyHidden(const Plugin& plugin) const;
    bool showsInBrowser(const Plugin& plugin, bool includeSystemComponents) const;
    // The same with the plug-in's details already looked up (null: it has none).
    bool showsInBrowser(const Plugin& plugin, const PluginDetails* details,
                        bool includeSystemComponents) const;
    // The same with the maker's setting already looked up as well.
    static bool showsInBrowser(const Plugin& plugin, const PluginDetails* details,
                               LibraryVisibility makerSetting, bool includeSystemComponents);
    bool isHiddenInBrowser(const Plugin& plugin, bool includeSystemComponents) const;

    // Currency code -> exact sum: what the purchases cost.
    std::map<std::string, Decimal> paidTotals() const;
    // Currency code -> exact sum: each product once, at its most recent public price.
    std::map<std::string, Decimal> marketTotals() const;
    static std::map<std::string, Decimal> totals(const std::vector<Money>& amounts);
};

} // namespace qel
