#include "Orrelin/Store/Organisation.h"

#include "Orrelin/Store/Notices.h"
#include "PluginCore/Classification/DropNoticeText.h"
#include "PluginCore/Classification/ManufacturerCatalog.h"
#include "PluginCore/Model/PluginCategory.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Support/Uuid.h"

#include <algorithm>
#include <utility>

namespace qel {

namespace {

constexpr std::string_view makerPrefix = "maker:";

// Stable and by name in the Finder's order, so equal names keep their order.
template <typename Item> void sortByName(std::vector<Item>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return text::finderLess(a.name, b.name); });
}

ManufacturerAliases aliasesOf(const Library& library) {
    return library.manufacturerAliases.value_or(ManufacturerAliases{});
}

constexpr std::string_view manualPrefix = "manual:";
constexpr std::size_t maximumGroupName = 120;

void removeMembers(std::vector<PluginGroup>& groups, const std::set<std::string>& members) {
    for (auto& group : groups)
        std::erase_if(group.pluginIDs, [&](const std::string& id) { return members.contains(id); });
    std::erase_if(groups, [](const PluginGroup& group) { return group.pluginIDs.size() < 2; });
}

} // namespace

Organisation::Organisation(LibraryDocument& document, Notices& notices, Queries queries, QObject* parent)
    : QObject(parent), document_(document), notices_(notices), queries_(std::move(queries)) {}

void Organisation::setEditingManufacturer(std::optional<std::string> value) {
    editingManufacturer_ = std::move(value);
    emit editingManufacturerChanged();
}

void Organisation::setGroupingPlugin(std::optional<Plugin> value) {
    groupingPlugin_ = std::move(value);
    emit groupingPluginChanged();
}

std::optional<PluginFolder> Organisation::createFolder(const std::string& name,
                                                       const std::vector<std::string>& pluginIDs) {
    PluginFolder folder(Uuid::random().string(), name, pluginIDs);
    if (!folder.isValid()) {
        notices_.setProblem(StoreProblem{"Ordnername ungültig",
                                         "Gib einen Namen mit höchstens " +
                                             std::to_string(PluginFolder::maximumName) + " Zeichen ein."});
        return std::nullopt;
    }
    Library changed = document_.library();
    auto folders = changed.folders.value_or(std::vector<PluginFolder>{});
    folders.push_back(folder);
    sortByName(folders);
    changed.folders = std::move(folders);
    if (!document_.commit(std::move(changed), document_.library()))
        return std::nullopt;
    return folder;
}

std::optional<bool> Organisation::changeFolder(const std::string& folderID,
                                               const std::function<void(PluginFolder&)>& change) {
    if (!document_.library().folders)
        return std::nullopt;
    Library changed = document_.library();
    auto found = std::find_if(changed.folders->begin(), changed.folders->end(),
                              [&](const PluginFolder& folder) { return folder.id == folderID; });
    if (found == changed.folders->end())
        return std::nullopt;
    change(*found);
    return document_.commit(std::move(changed), document_.library());
}

void Organisation::renameFolder(const std::string& folderID, const std::string& name) {
    const bool found = changeFolder(folderID, [&](PluginFolder& folder) {
                           std::string trimmed = text::trimmed(name);
                           if (!trimmed.empty() && text::graphemeCount(trimmed) <= PluginFolder::maximumName)
                               folder.name = std::move(trimmed);
                       }).has_value();
    if (!found || !document_.library().folders)
        return;
    // The new order reaches the file with the next save.
    Library sorted = document_.library();
    sortByName(*sorted.folders);
    document_.setLibrary(std::move(sorted));
}

void Organisation::deleteFolder(const std::string& folderID) {
    Library changed = document_.library();
    if (changed.folders) {
        std::erase_if(*changed.folders, [&](const PluginFolder& folder) { return folder.id == folderID; });
        if (changed.folders->empty())
            changed.folders.reset();
    }
    document_.commit(std::move(changed), document_.library());
}

std::ptrdiff_t Organisation::addToFolder(const std::string& folderID,
                                         const std::vector<std::string>& pluginIDs) {
    return addingToFolder(folderID, pluginIDs).value_or(0);
}

std::optional<int> Organisation::addingToFolder(const std::string& folderID,
                                                const std::vector<std::string>& pluginIDs) {
    std::ptrdiff_t gained = 0;
    const auto saved = changeFolder(folderID, [&](PluginFolder& folder) { gained = folder.add(pluginIDs); });
    if (!saved)
        return 0; // no such folder: nothing changed
    if (!*saved)
        return std::nullopt;
    return static_cast<int>(gained);
}

void Organisation::removeFromFolder(const std::string& folderID, const std::set<std::string>& pluginIDs) {
    changeFolder(folderID, [&](PluginFolder& folder) { folder.remove(pluginIDs); });
}

bool Organisation::saveSearch(const std::optional<std::string>& id, const std::string& name,
                              const PluginSearchCriteria& criteria) {
    SavedPluginSearch search{id ? *id : Uuid::random().string(), text::trimmed(name), criteria};
    if (!search.isValid()) {
        notices_.setProblem(StoreProblem{
            "Suche konnte nicht gespeichert werden",
            "Prüfe die Suchbedingungen und gib der Suche einen Namen mit höchstens 80 Zeichen."});
        return false;
    }
    Library changed = document_.library();
    auto searches = changed.savedSearches.value_or(std::vector<SavedPluginSearch>{});
    auto same = std::find_if(searches.begin(), searches.end(),
                             [&](const SavedPluginSearch& stored) { return stored.id == search.id; });
    if (same != searches.end())
        *same = std::move(search);
    else
        searches.push_back(std::move(search));
    sortByName(searches);
    changed.savedSearches = std::move(searches);
    return document_.commit(std::move(changed), document_.library());
}

void Organisation::deleteSearch(const std::string& searchID) {
    Library changed = document_.library();
    if (changed.savedSearches)
        std::erase_if(*changed.savedSearches,
                      [&](const SavedPluginSearch& search) { return search.id == searchID; });
    document_.commit(std::move(changed), document_.library());
}

bool Organisation::isFavoriteManufacturer(const std::string& manufacturer) const {
    const std::string key = ManufacturerCatalog::key(manufacturer, aliasesOf(document_.library()));
    if (!document_.library().favoriteManufacturers)
        return false;
    const auto& favorites = *document_.library().favoriteManufacturers;
    return std::find(favorites.begin(), favorites.end(), key) != favorites.end();
}

void Organisation::toggleFavoriteManufacturer(const std::string& manufacturer) {
    const std::string key = ManufacturerCatalog::key(manufacturer, aliasesOf(document_.library()));
    std::set<std::string> favorites;
    if (document_.library().favoriteManufacturers)
        favorites.insert(document_.library().favoriteManufacturers->begin(),
                         document_.library().favoriteManufacturers->end());
    if (!favorites.erase(key))
        favorites.insert(key);
    Library changed = document_.library();
    if (favorites.empty())
        changed.favoriteManufacturers.reset();
    else
        changed.favoriteManufacturers = std::vector<std::string>(favorites.begin(), favorites.end());
    document_.commit(std::move(changed), document_.library());
}

void Organisation::setVisibility(LibraryVisibility visibility, const std::string& manufacturer) {
    Library changed = document_.library();
    if (!changed.manufacturerVisibility)
        changed.manufacturerVisibility.emplace();
    const ManufacturerAliases aliases = aliasesOf(changed);
    auto makerKey = [&](std::string_view name) {
        return text::startsWith(name, makerPrefix) ? std::string(name.substr(makerPrefix.size()))
                                                   : ManufacturerCatalog::key(name, aliases);
    };
    const std::string key = makerKey(manufacturer);
    auto& entries = *changed.manufacturerVisibility;
    if (visibility == LibraryVisibility::active) {
        // Entries of older libraries under a bare maker name give way to the keyed one.
        std::erase_if(entries, [&](const auto& entry) {
            return !text::startsWith(entry.first, makerPrefix) && makerKey(entry.first) == key;
        });
    }
    entries[std::string(makerPrefix) + key] = visibility;
    document_.commit(std::move(changed), document_.library());
}

void Organisation::setVisibility(LibraryVisibility visibility, const std::vector<Plugin>& plugins) {
    Library previous = document_.library();
    Library changed = document_.library();
    for (const auto& plugin : plugins)
        changed.details[plugin.id].visibility = visibility;
    document_.setLibrary(std::move(changed));
    queries_.dropSearchMemo();
    if (!document_.save()) {
        document_.setLibrary(std::move(previous));
        queries_.dropSearchMemo();
    }
}

int Organisation::addCategory(const std::string& category, const std::vector<std::string>& pluginIDs) {
    return addingCategory(category, pluginIDs).value_or(0);
}

std::optional<int> Organisation::addingCategory(const std::string& category,
                                                const std::vector<std::string>& pluginIDs) {
    Library previous = document_.library();
    Library changed = document_.library();
    std::set<std::string> counted;
    for (const auto& id : pluginIDs) {
        if (counted.contains(id))
            continue; // the same plug-in twice in the list is one change
        auto plugin = std::find_if(document_.library().plugins.begin(), document_.library().plugins.end(),
                                   [&](const Plugin& candidate) { return candidate.id == id; });
        if (plugin == document_.library().plugins.end())
            continue;
        const auto current = queries_.categories(*plugin);
        if (std::find(current.begin(), current.end(), category) != current.end())
            continue;
        auto found = changed.details.find(id);
        PluginDetails details = found == changed.details.end() ? PluginDetails{} : found->second;
        details.categories = category::selecting(category, current, true);
        changed.details[id] = std::move(details);
        counted.insert(id);
    }
    if (counted.empty())
        return 0;
    document_.setLibrary(std::move(changed));
    queries_.dropSearchMemo();
    if (!document_.save()) {
        document_.setLibrary(std::move(previous));
        queries_.dropSearchMemo();
        return std::nullopt;
    }
    return static_cast<int>(counted.size());
}

bool Organisation::saveGroup(const std::optional<std::string>& id, const std::string& name,
                             const std::set<std::string>& members) {
    std::string trimmed = text::trimmed(name);
    if (trimmed.empty() || text::graphemeCount(trimmed) > maximumGroupName || members.size() < 2)
        return false;
    Library changed = document_.library();
    auto groups = changed.pluginGroups.value_or(std::vector<PluginGroup>{});
    if (id)
        std::erase_if(groups, [&](const PluginGroup& group) { return group.id == *id; });
    removeMembers(groups, members);
    groups.emplace_back(id ? *id : Uuid::random().string(), std::move(trimmed),
                        std::vector<std::string>(members.begin(), members.end()));
    changed.pluginGroups = std::move(groups);
    return document_.commit(std::move(changed), document_.library());
}

int Organisation::addToGroup(const std::string& familyID, const std::vector<std::string>& pluginIDs) {
    return addingToGroup(familyID, pluginIDs).value_or(0);
}

std::optional<int> Organisation::addingToGroup(const std::string& familyID,
                                               const std::vector<std::string>& pluginIDs) {
    if (!text::startsWith(familyID, manualPrefix) || !document_.library().pluginGroups)
        return 0;
    Library changed = document_.library();
    auto& groups = *changed.pluginGroups;
    auto target = std::find_if(groups.begin(), groups.end(), [&](const PluginGroup& group) {
        return std::string(manualPrefix) + group.id == familyID;
    });
    if (target == groups.end())
        return 0;
    std::set<std::string> added;
    for (const auto& id : pluginIDs)
        if (std::find(target->pluginIDs.begin(), target->pluginIDs.end(), id) == target->pluginIDs.end())
            added.insert(id);
    if (added.empty())
        return 0;
    for (auto& group : groups)
        if (&group != &*target)
            std::erase_if(group.pluginIDs, [&](const std::string& id) { return added.contains(id); });
    std::set<std::string> members(target->pluginIDs.begin(), target->pluginIDs.end());
    members.insert(added.begin(), added.end());
    target->pluginIDs.assign(members.begin(), members.end());
    std::erase_if(groups, [](const PluginGroup& group) { return group.pluginIDs.size() < 2; });
    if (!document_.commit(std::move(changed), document_.library()))
        return std::nullopt;
    return static_cast<int>(added.size());
}

void Organisation::dissolveGroup(const PluginFamily& family) {
    Library previous = document_.library();
    Library changed = document_.library();
    if (!family.automatic && changed.pluginGroups) {
        std::erase_if(*changed.pluginGroups, [&](const PluginGroup& group) {
            return std::string(manualPrefix) + group.id == family.id;
        });
        document_.setLibrary(changed);
    }
    std::set<std::string> disabled;
    if (changed.disabledAutoGroups)
        disabled.insert(changed.disabledAutoGroups->begin(), changed.disabledAutoGroups->end());
    // An automatic family is switched off by its own id: a product in several entries has no
    // family id of its members' own.
    if (family.automatic)
        disabled.insert(family.id);
    const std::set<std::string> members(family.allMemberIDs.begin(), family.allMemberIDs.end());
    for (const auto& plugin : changed.plugins)
        if (members.contains(plugin.id))
            if (auto automatic = PluginFamily::autoID(plugin))
                disabled.insert(*automatic);
    changed.disabledAutoGroups = std::vector<std::string>(disabled.begin(), disabled.end());
    document_.commit(std::move(changed), std::move(previous));
}

// A refused save has set the problem already; "Schon …" would wrongly say nothing needed doing.
void Organisation::announceCategory(const std::string& category, const std::vector<std::string>& pluginIDs) {
    const std::string title = category::title(category::resolve(category));
    const auto added = addingCategory(category, pluginIDs);
    if (added)
        notices_.showDropNotice(dropNotice::category(static_cast<std::size_t>(*added), title));
}

void Organisation::announceFolder(const PluginFolder& folder, const std::vector<std::string>& pluginIDs) {
    const auto added = addingToFolder(folder.id, pluginIDs);
    if (added)
        notices_.showDropNotice(dropNotice::folder(static_cast<std::size_t>(*added), folder.name));
}

void Organisation::announceGroup(const std::string& familyID, const std::string& groupName,
                                 const std::vector<std::string>& pluginIDs) {
    const auto added = addingToGroup(familyID, pluginIDs);
    if (added)
        notices_.showDropNotice(dropNotice::group(static_cast<std::size_t>(*added), groupName));
}

} // namespace qel
