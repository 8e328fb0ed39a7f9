// Folders, saved searches, favourite and hidden makers, plug-in visibility and added categories,
// each saved with save-and-revert; the copy of a name for a DAW's search field; and the memoised
// queries of the browser.

#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/Pasteboard.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Model/PluginCategory.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <chrono>

namespace qel {

namespace {

constexpr std::string_view makerPrefix = "maker:";
constexpr auto copiedMarkerTime = std::chrono::seconds(2);

// Stable and by name in the Finder's order, so equal names keep their order.
template <typename Item> void sortByName(std::vector<Item>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return text::finderLess(a.name, b.name); });
}

ManufacturerAliases aliasesOf(const Library& library) {
    return library.manufacturerAliases.value_or(ManufacturerAliases{});
}

} // namespace

std::optional<PluginFolder> Store::createFolder(const std::string& name,
                                                const std::vector<std::string>& pluginIDs) {
    PluginFolder folder(Uuid::random().string(), name, pluginIDs);
    if (!folder.isValid()) {
        setProblem(StoreProblem{"Ordnername ungültig", "Gib einen Namen mit höchstens " +
                                                           std::to_string(PluginFolder::maximumName) +
                                                           " Zeichen ein."});
        return std::nullopt;
    }
    Library changed = library_;
    auto folders = changed.folders.value_or(std::vector<PluginFolder>{});
    folders.push_back(folder);
    sortByName(folders);
    changed.folders = std::move(folders);
    if (!commit(std::move(changed), library_))
        return std::nullopt;
    return folder;
}

std::optional<bool> Store::changeFolder(const std::string& folderID,
                                        const std::function<void(PluginFolder&)>& change) {
    if (!library_.folders)
        return std::nullopt;
    Library changed = library_;
    auto found = std::find_if(changed.folders->begin(), changed.folders->end(),
                              [&](const PluginFolder& folder) { return folder.id == folderID; });
    if (found == changed.folders->end())
        return std::nullopt;
    change(*found);
    return commit(std::move(changed), library_);
}

void Store::renameFolder(const std::string& folderID, const std::string& name) {
    const bool found = changeFolder(folderID, [&](PluginFolder& folder) {
                           std::string trimmed = text::trimmed(name);
                           if (!trimmed.empty() && text::graphemeCount(trimmed) <= PluginFolder::maximumName)
                               folder.name = std::move(trimmed);
                       }).has_value();
    if (!found || !library_.folders)
        return;
    // The new order reaches the file with the next save.
    Library sorted = library_;
    sortByName(*sorted.folders);
    setLibrary(std::move(sorted));
}

void Store::deleteFolder(const std::string& folderID) {
    Library changed = library_;
    if (changed.folders) {
        std::erase_if(*changed.folders, [&](const PluginFolder& folder) { return folder.id == folderID; });
        if (changed.folders->empty())
            changed.folders.reset();
    }
    commit(std::move(changed), library_);
}

std::ptrdiff_t Store::addToFolder(const std::string& folderID, const std::vector<std::string>& pluginIDs) {
    return addingToFolder(folderID, pluginIDs).value_or(0);
}

std::optional<int> Store::addingToFolder(const std::string& folderID,
                                         const std::vector<std::string>& pluginIDs) {
    std::ptrdiff_t gained = 0;
    const auto saved = changeFolder(folderID, [&](PluginFolder& folder) { gained = folder.add(pluginIDs); });
    if (!saved)
        return 0; // no such folder: nothing changed
    if (!*saved)
        return std::nullopt;
    return static_cast<int>(gained);
}

void Store::removeFromFolder(const std::string& folderID, const std::set<std::string>& pluginIDs) {
    changeFolder(folderID, [&](PluginFolder& folder) { folder.remove(pluginIDs); });
}

bool Store::saveSearch(const std::optional<std::string>& id, const std::string& name,
                       const PluginSearchCriteria& criteria) {
    SavedPluginSearch search{id ? *id : Uuid::random().string(), text::trimmed(name), criteria};
    if (!search.isValid()) {
        setProblem(StoreProblem{
            "Suche konnte nicht gespeichert werden",
            "Prüfe die Suchbedingungen und gib der Suche einen Namen mit höchstens 80 Zeichen."});
        return false;
    }
    Library changed = library_;
    auto searches = changed.savedSearches.value_or(std::vector<SavedPluginSearch>{});
    auto same = std::find_if(searches.begin(), searches.end(),
                             [&](const SavedPluginSearch& stored) { return stored.id == search.id; });
    if (same != searches.end())
        *same = std::move(search);
    else
        searches.push_back(std::move(search));
    sortByName(searches);
    changed.savedSearches = std::move(searches);
    return commit(std::move(changed), library_);
}

void Store::deleteSearch(const std::string& searchID) {
    Library changed = library_;
    if (changed.savedSearches)
        std::erase_if(*changed.savedSearches,
                      [&](const SavedPluginSearch& search) { return search.id == searchID; });
    commit(std::move(changed), library_);
}

bool Store::isFavoriteManufacturer(const std::string& manufacturer) const {
    const std::string key = ManufacturerCatalog::key(manufacturer, aliasesOf(library_));
    if (!library_.favoriteManufacturers)
        return false;
    const auto& favorites = *library_.favoriteManufacturers;
    return std::find(favorites.begin(), favorites.end(), key) != favorites.end();
}

void Store::toggleFavoriteManufacturer(const std::string& manufacturer) {
    const std::string key = ManufacturerCatalog::key(manufacturer, aliasesOf(library_));
    std::set<std::string> favorites;
    if (library_.favoriteManufacturers)
        favorites.insert(library_.favoriteManufacturers->begin(), library_.favoriteManufacturers->end());
    if (!favorites.erase(key))
        favorites.insert(key);
    Library changed = library_;
    if (favorites.empty())
        changed.favoriteManufacturers.reset();
    else
        changed.favoriteManufacturers = std::vector<std::string>(favorites.begin(), favorites.end());
    commit(std::move(changed), library_);
}

void Store::setVisibility(LibraryVisibility visibility, const std::string& manufacturer) {
    Library changed = library_;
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
    commit(std::move(changed), library_);
}

void Store::setVisibility(LibraryVisibility visibility, const std::vector<Plugin>& plugins) {
    Library previous = library_;
    Library changed = library_;
    for (const auto& plugin : plugins)
        changed.details[plugin.id].visibility = visibility;
    setLibrary(std::move(changed));
    dropSearchMemo();
    if (!save()) {
        setLibrary(std::move(previous));
        dropSearchMemo();
    }
}

int Store::addCategory(const std::string& category, const std::vector<std::string>& pluginIDs) {
    return addingCategory(category, pluginIDs).value_or(0);
}

std::optional<int> Store::addingCategory(const std::string& category,
                                         const std::vector<std::string>& pluginIDs) {
    Library previous = library_;
    Library changed = library_;
    std::set<std::string> counted;
    for (const auto& id : pluginIDs) {
        if (counted.contains(id))
            continue; // the same plug-in twice in the list is one change
        auto plugin = std::find_if(library_.plugins.begin(), library_.plugins.end(),
                                   [&](const Plugin& candidate) { return candidate.id == id; });
        if (plugin == library_.plugins.end())
            continue;
        const auto current = categories(*plugin);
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
    setLibrary(std::move(changed));
    dropSearchMemo();
    if (!save()) {
        setLibrary(std::move(previous));
        dropSearchMemo();
        return std::nullopt;
    }
    return static_cast<int>(counted.size());
}

void Store::copyName(const std::string& text, Pasteboard& pasteboard) {
    pasteboard.clear();
    if (pasteboard.setString(text) && pasteboard.string() == text) {
        setStatus(text + " kopiert – in der DAW-Suche einfügen");
        setCopiedID(text);
        clearCopiedIDLater(text);
        return;
    }
    setCopiedID(std::nullopt);
    setStatus("Kopieren fehlgeschlagen – bitte erneut versuchen");
}

QCoro::Task<> Store::clearCopiedIDLater(std::string text) {
    QPointer<Store> self(this);
    // A wait cut short clears the marker the same way.
    co_await scheduler_.sleep(copiedMarkerTime);
    if (self && self->copiedID_ == text)
        self->setCopiedID(std::nullopt);
}

std::string Store::website(const Plugin& plugin) const {
    const PluginDetails stored = details(plugin.id);
    if (!stored.website.empty())
        return stored.website;
    if (auto hint = ProductHints::hint(plugin); hint && !hint->website.empty())
        return hint->website;
    return "";
}

namespace {

// The index is built on first need: criteria without a query word, category or sub-type need none.
const PluginSearchIndex noSearchIndex;

} // namespace

template <typename Match> auto Store::withHostData(const PluginSearchCriteria& criteria, Match&& match) {
    static const HostLayouts noLayouts;
    const HostLayouts* layouts = &noLayouts;
    if (criteria.channels) {
        if (hostLayouts_)
            layouts = &*hostLayouts_;
        else
            refreshHostLayouts();
    }
    const std::set<std::string> dsp = criteria.engine ? proToolsDSPIDs() : std::set<std::string>{};
    return match(*layouts, dsp);
}

Store::IDSet Store::matchingCriteria(const PluginSearchCriteria& criteria, const std::string& cacheKey) {
    if (auto memo = criteriaResults_.find(cacheKey);
        memo != criteriaResults_.end() && memo->second.first == criteria)
        return memo->second.second;
    IDSet result = withHostData(criteria, [&](const HostLayouts& layouts, const std::set<std::string>& dsp) {
        return criteria.matchingIDs(library_, (criteria.needsIndex() ? currentSearchIndex() : noSearchIndex),
                                    layouts, dsp);
    });
    criteriaResults_.insert_or_assign(cacheKey, std::make_pair(criteria, result));
    return result;
}

Store::PositionFlags Store::matchingPositions(const PluginSearchCriteria& criteria,
                                              const std::string& cacheKey) {
    if (auto memo = criteriaPositions_.find(cacheKey);
        memo != criteriaPositions_.end() && memo->second.first == criteria)
        return memo->second.second;
    auto result = withHostData(criteria, [&](const HostLayouts& layouts, const std::set<std::string>& dsp) {
        return std::make_shared<const std::vector<char>>(criteria.matchingPositions(
            library_, (criteria.needsIndex() ? currentSearchIndex() : noSearchIndex), layouts, dsp,
            libraryLookup()));
    });
    criteriaPositions_.insert_or_assign(cacheKey, std::make_pair(criteria, result));
    return result;
}

Store::IDSet Store::matchingPluginIDs(const std::string& query) {
    if (searchResult_ && searchResult_->query == query)
        return searchResult_->ids;
    IDSet result = currentSearchIndex().matching(query, {});
    searchResult_ = SearchMemo{query, result};
    return result;
}

std::vector<PluginSubtype> Store::subtypes(const Plugin& plugin) {
    if (searchIndex_) {
        if (const auto* entry = searchIndex_->entry(plugin.id))
            return entry->subtypes;
        return subtype::inferred(plugin.name, plugin.manufacturer, categories(plugin));
    }
    // Worked out as the index would, for the few tiles painted before any search needs it.
    const auto position = libraryLookup().firstWithID(plugin.id);
    const Plugin& indexed = position ? library_.plugins[*position] : plugin;
    return subtype::inferred(indexed.name, indexed.manufacturer,
                             ProductHints::categories(indexed, details(plugin.id)));
}

} // namespace qel
