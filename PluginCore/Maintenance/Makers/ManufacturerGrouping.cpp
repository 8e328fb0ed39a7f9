#include "PluginCore/Maintenance/Makers/ManufacturerGrouping.h"

#include "PluginCore/Support/Text.h"

#include <unordered_set>

namespace qel {

namespace {

constexpr std::string_view makerPrefix = "maker:";

ManufacturerAliases aliasesOf(const Library& library) {
    return library.manufacturerAliases.value_or(ManufacturerAliases{});
}

} // namespace

ManufacturerGrouping::Outcome ManufacturerGrouping::combine(const Library& library,
                                                            const ManufacturerCatalog& catalog,
                                                            const std::set<std::string>& makers,
                                                            const std::string& name) {
    const std::string common = text::trimmed(name);
    if (common.empty() || text::graphemeCount(common) > maximumNameLength || makers.empty())
        return {std::nullopt,
                Refusal{"Hersteller auswählen", "Wähle mindestens einen Hersteller und gib einen "
                                                "gemeinsamen Namen mit höchstens 120 Zeichen ein."}};
    const ManufacturerAliases aliases = aliasesOf(library);
    const std::string commonKey = ManufacturerCatalog::sourceKey(common);
    for (const ManufacturerGroup& group : catalog.groups())
        if (ManufacturerCatalog::key(group.name, aliases) == commonKey && !makers.contains(group.name))
            return {std::nullopt,
                    Refusal{"Name bereits vergeben", "Wähle auch den bestehenden Hersteller «" + common +
                                                         "» aus oder ändere den Namen."}};

    std::unordered_set<std::string> chosen;
    for (const std::string& maker : makers)
        chosen.insert(ManufacturerCatalog::key(maker, aliases));
    const auto isChosen = [&](std::string_view maker) {
        return chosen.contains(ManufacturerCatalog::key(maker, aliases));
    };

    ManufacturerAliases merged = aliases;
    for (const Plugin& plugin : library.plugins)
        if (isChosen(plugin.manufacturer))
            merged[ManufacturerCatalog::sourceKey(plugin.manufacturer)] = common;
    for (auto& [key, value] : merged)
        if (aliases.contains(key) && isChosen(aliases.at(key)))
            value = common;
    for (const std::string& maker : makers)
        merged[ManufacturerCatalog::sourceKey(maker)] = common;
    if (merged.size() > maximumAliases)
        return {std::nullopt,
                Refusal{"Zu viele Zuordnungen", "Maximal 2000 Hersteller-Zuordnungen sind möglich."}};

    Library result = library;
    auto visibility = library.manufacturerVisibility.value_or(std::map<std::string, LibraryVisibility>{});
    auto remaining = visibility;
    LibraryVisibility strength = LibraryVisibility::active;
    for (const auto& [key, value] : visibility) {
        const bool prefixed = std::string_view(key).starts_with(makerPrefix);
        const std::string makerKey =
            prefixed ? key.substr(makerPrefix.size()) : ManufacturerCatalog::key(key, aliases);
        if (!chosen.contains(makerKey))
            continue;
        strength = combined(strength, value);
        if (prefixed)
            remaining.erase(key);
    }
    if (strength != LibraryVisibility::active)
        remaining["maker:" + commonKey] = strength;
    result.manufacturerVisibility =
        remaining.empty() ? std::nullopt : std::optional<std::map<std::string, LibraryVisibility>>(remaining);
    result.manufacturerAliases = std::move(merged);
    return {std::move(result), std::nullopt};
}

Library ManufacturerGrouping::reset(const Library& library, const std::string& maker) {
    const ManufacturerAliases aliases = aliasesOf(library);
    const std::string key = ManufacturerCatalog::key(maker, aliases);
    Library result = library;
    if (result.manufacturerVisibility) {
        auto& visibility = *result.manufacturerVisibility;
        const auto entry = visibility.find("maker:" + key);
        if (entry != visibility.end() && entry->second != LibraryVisibility::active) {
            const LibraryVisibility value = entry->second;
            visibility.erase(entry);
            for (const auto& [alias, target] : aliases)
                if (ManufacturerCatalog::key(alias, aliases) == key)
                    visibility["maker:" + alias] = value;
        }
    }
    ManufacturerAliases kept;
    for (const auto& [alias, target] : aliases)
        if (ManufacturerCatalog::key(alias, aliases) != key)
            kept.emplace(alias, target);
    result.manufacturerAliases = std::move(kept);
    return result;
}

std::string ManufacturerGrouping::cleanupName(const Library& library, const ManufacturerCatalog& catalog,
                                              const std::string& key) {
    const ManufacturerAliases aliases = aliasesOf(library);
    if (std::string_view(key).starts_with(makerPrefix)) {
        const std::string makerKey = key.substr(makerPrefix.size());
        for (const ManufacturerGroup& group : catalog.groups())
            if (ManufacturerCatalog::key(group.name, aliases) == makerKey)
                return group.name;
        return makerKey;
    }
    return catalog.name(key, aliases);
}

} // namespace qel
