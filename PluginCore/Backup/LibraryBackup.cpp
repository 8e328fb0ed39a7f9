/*
 * Merges a backup into the current library so that the current data wins and the backup only fills
 * gaps. merging() starts from a copy of the current library and goes through it part by part:
 * details field by field, maps key by key, records by id and names by their canonical spelling.
 * Plug-in groups have a merge of their own, since a plug-in must not be brought into a second
 * group. The plug-in list itself stays the current one, and neither input is changed.
 */
#include "PluginCore/Backup/LibraryBackup.h"

#include "PluginCore/Support/IcuStrings.h"

#include <algorithm>
#include <set>
#include <unicode/normalizer2.h>
#include <unordered_set>

namespace qel {

namespace {

// Canonically equivalent spellings (composed or decomposed accents) are one name.
std::string canonical(const std::string& text) {
    // If ICU fails, the text is returned unchanged, so the merge goes on and spellings are then
    // compared as they are.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return text;
    icu::UnicodeString normalized = nfc->normalize(icu_strings::fromUTF8(text), status);
    return U_FAILURE(status) ? text : icu_strings::toUTF8(normalized);
}

// Both lists, each name once, in plain code point order.
std::vector<std::string> sortedUnion(const std::optional<std::vector<std::string>>& current,
                                     const std::optional<std::vector<std::string>>& backup) {
    // Sorting uses the canonical key but the result keeps the name as written. The current list
    // goes in first and the sort is stable, so of two equivalent spellings, one with "é" as a
    // single character and one as "e" plus accent, the current library's survives.
    std::vector<std::pair<std::string, std::string>> keyed;
    for (const auto* list : {&current, &backup})
        if (*list)
            for (const std::string& name : **list)
                keyed.emplace_back(canonical(name), name);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> result;
    // Points at a key inside `keyed`, which must not change during the loop. Equal keys are
    // neighbours after the sort, so comparing with the last one kept is enough.
    const std::string* previous = nullptr;
    for (const auto& [key, name] : keyed) {
        if (previous && *previous == key)
            continue;
        result.push_back(name);
        previous = &key;
    }
    return result;
}

// The current records followed by the backup's records with an id not yet present.
template <typename Record, typename ID>
std::vector<Record> appendingNew(const std::vector<Record>& current, const std::vector<Record>& backup,
                                 ID id) {
    // The current records keep their order and content; a backup record with a known id is left
    // out even if its other fields differ.
    std::vector<Record> result = current;
    std::set<decltype(id(current.front()))> known;
    for (const Record& record : current)
        known.insert(id(record));
    for (const Record& record : backup)
        if (!known.contains(id(record)))
            result.push_back(record);
    return result;
}

// The same for optional lists, where an absent list counts as empty. An empty result becomes
// absent, even if the current list was present but empty.
template <typename Record, typename ID>
std::optional<std::vector<Record>> appendingNew(const std::optional<std::vector<Record>>& current,
                                                const std::optional<std::vector<Record>>& backup, ID id) {
    static const std::vector<Record> none;
    auto result = appendingNew(current.value_or(none), backup.value_or(none), id);
    if (result.empty())
        return std::nullopt;
    return result;
}

// A present value stays, whatever it is; only a missing one is taken from the backup.
template <typename Value>
void fillIfAbsent(std::optional<Value>& current, const std::optional<Value>& backup) {
    if (!current && backup)
        current = backup;
}

// A backup group loses the members that are already grouped and is dropped if fewer than two
// remain. With a and b grouped now, a backup group of b, c, d comes in as c, d; a following one of
// d, e is left with e alone and goes.
std::optional<std::vector<PluginGroup>> mergedGroups(const std::optional<std::vector<PluginGroup>>& current,
                                                     const std::optional<std::vector<PluginGroup>>& backup) {
    std::vector<PluginGroup> result = current.value_or(std::vector<PluginGroup>{});
    std::set<std::string> groupIDs;
    std::unordered_set<std::string> grouped;
    for (const PluginGroup& group : result) {
        groupIDs.insert(group.id);
        grouped.insert(group.pluginIDs.begin(), group.pluginIDs.end());
    }
    if (backup) {
        for (const PluginGroup& group : *backup) {
            // The current group of this id stays as it is; the backup's name and members are not
            // mixed into it.
            if (groupIDs.contains(group.id))
                continue;
            std::vector<std::string> members;
            for (const std::string& id : group.pluginIDs)
                if (!grouped.contains(id))
                    members.push_back(id);
            if (members.size() < 2)
                continue;
            PluginGroup added;
            added.id = group.id;
            added.name = group.name;
            added.pluginIDs = members;
            // Updated at once, so that later groups of the same backup cannot claim these plug-ins
            // again.
            grouped.insert(members.begin(), members.end());
            groupIDs.insert(group.id);
            result.push_back(std::move(added));
        }
    }
    if (result.empty())
        return std::nullopt;
    return result;
}

} // namespace

Library LibraryBackup::merging(const Library& backup, const Library& current) {
    Library result = current;

    for (const auto& [id, details] : backup.details) {
        // Details unknown to the current library are taken over whole. For known ones only the
        // fields below are filled; everything else in them stays current.
        auto [slot, inserted] = result.details.try_emplace(id, details);
        if (inserted)
            continue;
        PluginDetails& own = slot->second;
        fillIfAbsent(own.rating, details.rating);
        fillIfAbsent(own.proToolsCategories, details.proToolsCategories);
        fillIfAbsent(own.trackFormats, details.trackFormats);
        fillIfAbsent(own.manualMultichannel, details.manualMultichannel);
        fillIfAbsent(own.manualDSP, details.manualDSP);
    }

    if (backup.manufacturerVisibility)
        for (const auto& [key, visibility] : *backup.manufacturerVisibility)
            if (!result.manufacturerVisibility || !result.manufacturerVisibility->contains(key)) {
                // The map is created only when there is a key to add, so it stays absent if the
                // backup brings none.
                if (!result.manufacturerVisibility)
                    result.manufacturerVisibility.emplace();
                result.manufacturerVisibility->emplace(key, visibility);
            }

    std::map<std::string, std::string> aliases =
        current.manufacturerAliases.value_or(std::map<std::string, std::string>{});
    // insert() skips keys that exist, so an alias set in the current library is not overwritten.
    if (backup.manufacturerAliases)
        aliases.insert(backup.manufacturerAliases->begin(), backup.manufacturerAliases->end());
    result.manufacturerAliases = aliases.empty() ? std::nullopt : std::optional(std::move(aliases));

    auto favorites = sortedUnion(current.favoriteManufacturers, backup.favoriteManufacturers);
    result.favoriteManufacturers = favorites.empty() ? std::nullopt : std::optional(std::move(favorites));

    result.savedSearches = appendingNew(current.savedSearches, backup.savedSearches,
                                        [](const SavedPluginSearch& search) { return search.id; });
    result.folders =
        appendingNew(current.folders, backup.folders, [](const PluginFolder& folder) { return folder.id; });
    result.pluginGroups = mergedGroups(current.pluginGroups, backup.pluginGroups);
    result.disabledAutoGroups = sortedUnion(current.disabledAutoGroups, backup.disabledAutoGroups);
    result.purchases = appendingNew(current.purchases, backup.purchases,
                                    [](const Purchase& purchase) { return purchase.id; });
    return result;
}

} // namespace qel
