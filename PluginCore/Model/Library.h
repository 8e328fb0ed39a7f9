#pragma once
// The library document: everything the system keeps about the plug-ins of this computer.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "PluginCore/Model/LibraryVisibility.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Model/PluginFolder.h"
#include "PluginCore/Model/PluginGroup.h"
#include "PluginCore/Model/Purchase.h"
#include "PluginCore/Search/SavedPluginSearch.h"
#include "PluginCore/Support/Date.h"
#include "PluginCore/Support/Json.h"

namespace qel {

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

    // The file form: pretty-printed, keys sorted at every level.
    std::string encoded() const;
    static Library decode(std::string_view text);
};

}  // namespace qel
