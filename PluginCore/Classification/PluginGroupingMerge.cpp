// The merge of scan entries into one library entry per product (members of PluginGrouping).

#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/Model/PluginCategory.h"
#include "PluginCore/Support/FinderSteps.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace qel {

namespace {

// Equal installations once, in path order; installations of one path keep their order.
std::vector<Installation> unionOfInstallations(const std::vector<const Plugin*>& members) {
    std::size_t total = 0;
    for (const Plugin* member : members)
        total += member->installations.size();
    std::vector<Installation> out;
    out.reserve(total);
    if (total <= 16) {
        // A product has a handful of installations: comparing them beats hashing every field.
        for (const Plugin* member : members)
            for (const auto& installation : member->installations)
                if (std::find(out.begin(), out.end(), installation) == out.end())
                    out.push_back(installation);
    } else {
        std::unordered_set<Installation> seen;
        for (const Plugin* member : members)
            for (const auto& installation : member->installations)
                if (seen.insert(installation).second)
                    out.push_back(installation);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Installation& a, const Installation& b) { return a.path < b.path; });
    return out;
}

// The same for one entry's own list, in place: sorting first keeps equal installations next to
// each other (they share a path), and the first of each stays.
void dedupeInstallations(std::vector<Installation>& installations) {
    auto byPath = [](const Installation& a, const Installation& b) { return a.path < b.path; };
    if (installations.size() <= 16) {
        // Stable insertion in place: an entry has a handful, and stable_sort's buffer costs more.
        for (std::size_t i = 1; i < installations.size(); ++i) {
            std::size_t j = i;
            while (j > 0 && byPath(installations[i], installations[j - 1]))
                --j;
            if (j == i)
                continue;
            // One move out, the others along by one, then in: a rotation swaps, moving each twice.
            Installation moving = std::move(installations[i]);
            for (std::size_t k = i; k > j; --k)
                installations[k] = std::move(installations[k - 1]);
            installations[j] = std::move(moving);
        }
    } else if (!std::is_sorted(installations.begin(), installations.end(), byPath)) {
        std::stable_sort(installations.begin(), installations.end(), byPath);
    }
    std::vector<Installation> kept;
    std::size_t runStart = 0;
    bool changed = false;
    for (std::size_t i = 0; i < installations.size(); ++i) {
        if (i > 0 && installations[i].path != installations[i - 1].path)
            runStart = i;
        bool repeated = false;
        for (std::size_t j = runStart; j < i && !repeated; ++j)
            repeated = installations[j] == installations[i];
        if (repeated && !changed) {
            changed = true;
            kept.assign(installations.begin(), installations.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (changed && !repeated)
            kept.push_back(installations[i]);
    }
    if (changed)
        installations = std::move(kept);
}

bool isGenericCategory(const std::string& category) {
    return category == "MIDI" || category == "Effekt" || category == "Sonstiges";
}

// The known categories of the members, once each, in declaration order.
std::vector<std::string> mergedCategories(const std::vector<const Plugin*>& members) {
    std::set<PluginCategory> present; // declaration order
    for (const Plugin* member : members)
        if (member->categories)
            for (const auto& raw : *member->categories)
                if (auto known = pluginCategoryFromRaw(raw))
                    present.insert(*known);
    std::vector<std::string> categories;
    categories.reserve(present.size());
    for (auto known : present)
        categories.push_back(rawValue(known));
    return categories;
}

// The list is what mergedCategories makes of it alone: a stored entry's list is, nearly always.
bool inMergedForm(const std::optional<std::vector<std::string>>& categories) {
    if (!categories)
        return false;
    std::optional<PluginCategory> previous;
    for (const auto& raw : *categories) {
        const auto known = pluginCategoryFromRaw(raw);
        if (!known || (previous && !(*previous < *known)))
            return false;
        previous = known;
    }
    return true;
}

// Replaces each id that the map knows, then keeps every id once, in plain order.
void rewriteIDs(std::vector<std::string>& ids, const std::unordered_map<std::string, std::string>& idMap) {
    for (auto& id : ids)
        if (auto it = idMap.find(id); it != idMap.end())
            id = it->second;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

} // namespace

bool PluginGrouping::distinctVST3Processors(std::span<const Plugin* const> plugins) {
    // Two VST3 installations at least, or nothing can differ.
    std::size_t vst3 = 0;
    for (const Plugin* plugin : plugins)
        for (const auto& installation : plugin->installations)
            vst3 += installation.format() == PluginFormat::vst3 ? 1 : 0;
    if (vst3 < 2)
        return false;
    std::unordered_map<std::string, std::string> classByPath;
    for (const Plugin* plugin : plugins) {
        for (const auto& installation : plugin->installations) {
            if (installation.format() != PluginFormat::vst3)
                continue;
            std::string classID = text::uppercased(installation.processorCID.value_or(""));
            auto [it, inserted] = classByPath.try_emplace(installation.path, classID);
            if (!inserted && it->second != classID)
                return true;
        }
    }
    return false;
}

PluginGrouping::Consolidation
PluginGrouping::consolidated(std::vector<Plugin> plugins, std::vector<std::string> keys,
                             const Library& context, const std::unordered_set<std::string>* preservingIDs,
                             std::unordered_map<std::string, std::string>* idMap) {
    // Names and keys worked out here come together; the names then save a second look-up each.
    // (On several threads the memo's lock and each thread's first ICU objects cost more than
    // the naming.)
    std::vector<std::string> names;
    if (keys.size() != plugins.size()) {
        keys.clear();
        keys.reserve(plugins.size());
        names.reserve(plugins.size());
        for (const auto& plugin : plugins) {
            ProductNaming naming = productNaming(plugin);
            keys.push_back(std::move(naming.key));
            names.push_back(std::move(naming.name));
        }
    }
    // Entries that another absorbed leave the lists in place and the rest close up in order: a
    // stored library merges nothing, and moving every entry into new lists cost more than that.
    std::vector<char> dropped;
    const auto closeUp = [&] {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < plugins.size(); ++i) {
            if (dropped[i])
                continue;
            if (kept != i) {
                plugins[kept] = std::move(plugins[i]);
                keys[kept] = std::move(keys[i]);
                if (!names.empty())
                    names[kept] = std::move(names[i]);
            }
            ++kept;
        }
        plugins.resize(kept);
        keys.resize(kept);
        if (!names.empty())
            names.resize(kept);
        dropped.clear();
    };

    // 1. One entry per id: the first gives the fields, all give their installations.
    {
        std::unordered_map<std::string_view, std::size_t> firstOfID;
        std::vector<std::vector<std::size_t>> repeats;          // the first entry of an id, then its repeats
        std::unordered_map<std::size_t, std::size_t> repeatsOf; // first entry -> its list; rare
        firstOfID.reserve(plugins.size());
        for (std::size_t i = 0; i < plugins.size(); ++i) {
            auto [it, inserted] = firstOfID.try_emplace(plugins[i].id, i);
            if (inserted)
                continue;
            auto [list, fresh] = repeatsOf.try_emplace(it->second, repeats.size());
            if (fresh)
                repeats.push_back({it->second});
            repeats[list->second].push_back(i);
            if (dropped.empty())
                dropped.assign(plugins.size(), 0);
            dropped[i] = 1;
        }
        std::vector<const Plugin*> group;
        for (const auto& list : repeats) {
            group.clear();
            for (std::size_t i : list)
                group.push_back(&plugins[i]);
            std::vector<Installation> installations = unionOfInstallations(group);
            std::optional<std::string> includedIn;
            for (const Plugin* member : group)
                if (member->includedIn) {
                    includedIn = member->includedIn;
                    break;
                }
            Plugin& head = plugins[list.front()];
            head.installations = std::move(installations);
            head.includedIn = std::move(includedIn);
        }
        for (std::size_t i = 0; i < plugins.size(); ++i)
            if ((dropped.empty() || !dropped[i]) && !repeatsOf.count(i))
                dedupeInstallations(plugins[i].installations);
    }
    // The id views above pointed into the entries; nothing reads them any more.
    if (!dropped.empty())
        closeUp();

    // 2. One entry per product key, unless the entries must stay apart. Groups are laid out in
    // one flat list, in order of their first entry.
    std::vector<std::size_t> groupOf(plugins.size());
    std::vector<std::size_t> groupSize;
    {
        std::unordered_map<std::string_view, std::size_t> groupOfKey;
        groupOfKey.reserve(plugins.size());
        for (std::size_t i = 0; i < plugins.size(); ++i) {
            auto [it, inserted] = groupOfKey.try_emplace(keys[i], groupSize.size());
            if (inserted)
                groupSize.push_back(0);
            groupOf[i] = it->second;
            ++groupSize[it->second];
        }
    }
    std::vector<std::size_t> groupStart(groupSize.size() + 1, 0);
    for (std::size_t g = 0; g < groupSize.size(); ++g)
        groupStart[g + 1] = groupStart[g] + groupSize[g];
    std::vector<std::size_t> flat(plugins.size());
    {
        std::vector<std::size_t> fill(groupStart.begin(), groupStart.end() - 1);
        for (std::size_t i = 0; i < plugins.size(); ++i)
            flat[fill[groupOf[i]]++] = i;
    }

    std::vector<const Plugin*> members;
    for (std::size_t g = 0; g < groupSize.size(); ++g) {
        members.clear();
        for (std::size_t k = groupStart[g]; k < groupStart[g + 1]; ++k)
            members.push_back(&plugins[flat[k]]);
        auto indexOf = [&](const Plugin* p) { return static_cast<std::size_t>(p - plugins.data()); };

        if (members.size() == 1) {
            // Details, visibility and preserved ids cannot keep one entry from itself.
            if (distinctVST3Processors(members))
                continue;
            const std::size_t at = indexOf(members.front());
            Plugin& lone = plugins[at];
            std::string name = names.empty() ? productName(lone) : std::move(names[at]);
            const bool renamed = lone.name != name;
            lone.name = std::move(name);
            // Its installations are in order from the first step already, its category and the
            // rest are its own; only the categories take their merged form.
            if (!inMergedForm(lone.categories))
                lone.categories = mergedCategories(members);
            if (renamed)
                keys[at] = key(lone);
            continue;
        }
        // Every entry preserved: two or more stay apart, whatever else they have.
        if (!preservingIDs)
            continue;

        // Entries with details first, so that the survivor keeps them; then plain id order.
        std::sort(members.begin(), members.end(), [&](const Plugin* a, const Plugin* b) {
            const bool da = context.details.count(a->id) != 0, db = context.details.count(b->id) != 0;
            if (da != db)
                return da;
            return a->id < b->id;
        });
        const PluginDetails* firstDetails = nullptr;
        bool detailsDiffer = false;
        unsigned visibilities = 0; // one bit per visibility
        std::size_t preserved = 0;
        for (const Plugin* member : members) {
            if (auto it = context.details.find(member->id); it != context.details.end()) {
                if (!firstDetails)
                    firstDetails = &it->second;
                else if (!(it->second == *firstDetails))
                    detailsDiffer = true;
            }
            visibilities |= 1u << static_cast<unsigned>(context.visibility(*member));
            if (preservingIDs->count(member->id))
                ++preserved;
        }
        const bool mixedVisibility = (visibilities & (visibilities - 1)) != 0;
        if (preserved >= 2 || mixedVisibility || detailsDiffer || distinctVST3Processors(members))
            continue;

        const Plugin& survivor = *members.front();
        const std::size_t at = indexOf(&survivor);
        std::string name = names.empty() ? productName(survivor) : std::move(names[at]);
        std::vector<Installation> installations = unionOfInstallations(members);
        std::optional<std::string> category = survivor.category;
        for (const Plugin* member : members)
            if (member->category && !isGenericCategory(*member->category)) {
                category = member->category;
                break;
            }
        std::vector<std::string> categories = mergedCategories(members);
        std::optional<std::string> manufacturerWebsite;
        std::optional<std::string> includedIn;
        for (const Plugin* member : members) {
            if (!manufacturerWebsite && member->manufacturerWebsite)
                manufacturerWebsite = member->manufacturerWebsite;
            if (!includedIn && member->includedIn)
                includedIn = member->includedIn;
        }
        if (dropped.empty())
            dropped.assign(plugins.size(), 0);
        for (const Plugin* member : members) {
            if (idMap)
                (*idMap)[member->id] = survivor.id;
            if (member != &survivor)
                dropped[indexOf(member)] = 1;
        }
        Plugin& merged = plugins[at];
        // The key follows from maker and name; most names are product names already.
        const bool renamed = merged.name != name;
        merged.name = std::move(name);
        merged.installations = std::move(installations);
        merged.category = std::move(category);
        merged.categories = std::move(categories);
        merged.manufacturerWebsite = std::move(manufacturerWebsite);
        merged.includedIn = std::move(includedIn);
        if (renamed)
            keys[at] = key(merged);
    }
    if (!dropped.empty())
        closeUp();

    Consolidation out;
    out.plugins = std::move(plugins);
    out.keys = std::move(keys);
    // Finder order of names; equal names in plain id order, so the result never depends on hashing
    // nor on the order of the groups above. A saved library is in that order already: comparing
    // neighbours is far cheaper than a sort key per name, and the ids are distinct here, so an
    // ordered list is the sorted one.
    {
        std::vector<std::string_view> sortNames;
        sortNames.reserve(out.plugins.size());
        for (const auto& plugin : out.plugins)
            sortNames.push_back(plugin.name);
        const std::vector<signed char> steps = text::finderSteps(sortNames);
        bool ordered = steps.size() + 1 >= out.plugins.size();
        for (std::size_t i = 0; i < steps.size() && ordered; ++i)
            ordered = steps[i] < 0 || (steps[i] == 0 && out.plugins[i].id < out.plugins[i + 1].id);
        if (ordered)
            return out;
    }
    std::vector<std::string> sortKeys;
    sortKeys.reserve(out.plugins.size());
    for (const auto& plugin : out.plugins)
        sortKeys.push_back(text::finderSortKey(plugin.name));
    std::vector<std::size_t> order(out.plugins.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (int c = sortKeys[a].compare(sortKeys[b]); c != 0)
            return c < 0;
        return out.plugins[a].id < out.plugins[b].id;
    });
    Consolidation sorted;
    sorted.plugins.reserve(order.size());
    sorted.keys.reserve(order.size());
    for (std::size_t i : order) {
        sorted.plugins.push_back(std::move(out.plugins[i]));
        sorted.keys.push_back(std::move(out.keys[i]));
    }
    return sorted;
}

void PluginGrouping::consolidate(Library& library, const std::unordered_set<std::string>& preservingIDs) {
    consolidateWith(library, &preservingIDs);
}

void PluginGrouping::consolidateStored(Library& library) {
    consolidateWith(library, nullptr);
}

void PluginGrouping::consolidateWith(Library& library, const std::unordered_set<std::string>* preservingIDs) {
    // An entry that stays itself maps to itself, which changes no reference: only merges are noted.
    std::unordered_map<std::string, std::string> idMap;
    library.plugins = consolidated(std::move(library.plugins), {}, library, preservingIDs, &idMap).plugins;
    for (auto& purchase : library.purchases)
        rewriteIDs(purchase.productIDs, idMap);
    // Folders keep their ids: they are not rewritten.
    if (library.pluginGroups)
        for (auto& group : *library.pluginGroups)
            rewriteIDs(group.pluginIDs, idMap);
}

PluginGrouping::InventoryReplacement PluginGrouping::replacingInventory(const std::vector<Plugin>& scanned,
                                                                        const Library& library) {
    const auto& former = library.plugins;
    std::unordered_map<std::string_view, std::vector<std::size_t>> formerByKey;
    std::unordered_set<std::string_view> existingIDs;
    formerByKey.reserve(former.size());
    existingIDs.reserve(former.size());
    std::vector<std::string> formerKeys;
    formerKeys.reserve(former.size());
    for (const auto& plugin : former)
        formerKeys.push_back(key(plugin));
    for (std::size_t i = 0; i < former.size(); ++i) {
        formerByKey[formerKeys[i]].push_back(i);
        existingIDs.insert(former[i].id);
    }
    std::unordered_set<std::string_view> scannedIDs;
    scannedIDs.reserve(scanned.size());
    for (const auto& plugin : scanned)
        scannedIDs.insert(plugin.id);

    // Each scanned plug-in enters under the id its product had, where that is clear.
    std::vector<Plugin> entering = scanned;
    std::vector<std::string> enteringKeys;
    enteringKeys.reserve(entering.size());
    std::vector<const Plugin*> candidates;
    for (auto& plugin : entering) {
        enteringKeys.push_back(key(plugin));
        if (existingIDs.count(plugin.id) && !plugin.installations.empty())
            continue;
        auto found = formerByKey.find(enteringKeys.back());
        if (found == formerByKey.end())
            continue;

        candidates.clear();
        for (std::size_t i : found->second) {
            const Plugin* candidate = &former[i];
            const Plugin* pair[] = {&plugin, candidate};
            if (scannedIDs.count(candidate->id) && distinctVST3Processors(pair))
                continue;
            candidates.push_back(candidate);
        }
        auto single = [&](auto&& predicate) -> const Plugin* {
            const Plugin* match = nullptr;
            for (const Plugin* candidate : candidates) {
                if (!predicate(candidate))
                    continue;
                if (match)
                    return nullptr;
                match = candidate;
            }
            return match;
        };
        const Plugin* chosen = candidates.size() == 1 ? candidates.front() : nullptr;
        if (!chosen)
            chosen = single([&](const Plugin* c) { return library.details.count(c->id) != 0; });
        if (!chosen) {
            chosen = single([&](const Plugin* c) {
                return std::any_of(
                    c->installations.begin(), c->installations.end(), [&](const Installation& i) {
                        return std::any_of(plugin.installations.begin(), plugin.installations.end(),
                                           [&](const Installation& own) { return own.path == i.path; });
                    });
            });
        }
        if (chosen)
            plugin.id = chosen->id;
    }

    std::vector<std::string> enteringIDs;
    enteringIDs.reserve(entering.size());
    for (const auto& plugin : entering)
        enteringIDs.push_back(plugin.id);

    // The consolidation works on a copy in the store's terms: its rewrites of purchases and groups
    // are not returned, so it need not record them.
    std::unordered_set<std::string> preserved;
    preserved.reserve(former.size());
    for (const auto& plugin : former)
        preserved.insert(plugin.id);
    Consolidation merged = consolidated(std::move(entering), enteringKeys, library, &preserved, nullptr);

    // Every entering and former id whose product is one returned entry now stands for that entry.
    std::unordered_map<std::string_view, std::pair<std::size_t, std::size_t>> returnedByKey; // count, index
    returnedByKey.reserve(merged.plugins.size());
    for (std::size_t i = 0; i < merged.plugins.size(); ++i) {
        auto& slot = returnedByKey[merged.keys[i]];
        if (slot.first++ == 0)
            slot.second = i;
    }
    InventoryReplacement out;
    out.aliases.reserve(enteringIDs.size() + former.size());
    auto alias = [&](const std::string& id, const std::string& productKey) {
        auto it = returnedByKey.find(productKey);
        if (it != returnedByKey.end() && it->second.first == 1)
            out.aliases.insert_or_assign(id, merged.plugins[it->second.second].id);
    };
    for (std::size_t i = 0; i < enteringIDs.size(); ++i)
        alias(enteringIDs[i], enteringKeys[i]);
    for (std::size_t i = 0; i < former.size(); ++i)
        alias(former[i].id, formerKeys[i]);
    out.plugins = std::move(merged.plugins);
    return out;
}

} // namespace qel
