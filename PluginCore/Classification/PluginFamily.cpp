/*
 * Assigns the library's plug-ins to families and splits a list of plug-ins into family cards and
 * singles. The index constructor works in stages, from the user's groups through families read
 * from the names to entries of the same product, and a membership given in an earlier stage is not
 * changed by a later one, so the order of the stages is the order of precedence. Collecting
 * afterwards only reads the finished maps, so one index can serve many lists. It has to be built
 * anew when the library changes.
 */
#include "PluginCore/Classification/PluginFamily.h"

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Classification/ManufacturerCatalog.h"
#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/ParallelChunks.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <numeric>

namespace qel {

namespace {

// Marks the families a plain product name may join in stage 3. Ids built with it are also compared
// with the library's disabled groups, so a changed prefix would no longer match ids stored there.
const std::string channelsPrefix = "auto:channels:";

struct Candidate {
    std::string id;
    std::string name;
};

// The family a plug-in forms on its own name, with the name it gives that family.
std::optional<Candidate> ownFamily(const Plugin& plugin) {
    // A channel variant takes precedence over a product family. The id is built from maker key and
    // normalised product, so "Foo Mono" and "Foo Stereo" of one maker meet in the same family.
    if (auto variant = ChannelVariants::parse(plugin))
        return Candidate{channelsPrefix + ManufacturerCatalog::sourceKey(plugin.manufacturer) + ":" +
                             Plugin::normalized(variant->product),
                         variant->product};
    if (auto family = ProductHints::familyName(plugin))
        return Candidate{"auto:acusticaaudio:" + Plugin::normalized(*family), *family};
    return std::nullopt;
}

} // namespace

std::string PluginFamily::manufacturer() const {
    std::optional<std::string> only;
    for (const auto& member : members) {
        // Compares canonical names, so different spellings of one maker count as one. A family
        // without members gets the same text as one with several makers.
        std::string maker = ManufacturerSources::canonicalName(member.manufacturer);
        if (only && *only != maker)
            return "Mehrere Hersteller";
        only = std::move(maker);
    }
    return only.value_or("Mehrere Hersteller");
}

PluginFamily::Split PluginFamily::collect(const std::vector<Plugin>& plugins, const Library& library) {
    // Builds a whole index for a single call; for several lists of one library, keep a
    // PluginFamilyIndex instead.
    return PluginFamilyIndex(library).collect(plugins);
}

// Looks at this plug-in alone: manual groups, disabled families and stages 3 and 4 play no part,
// so the id can differ from the family the index assigns.
std::optional<std::string> PluginFamily::autoID(const Plugin& plugin) {
    if (auto candidate = ownFamily(plugin))
        return candidate->id;
    return std::nullopt;
}

PluginFamilyIndex::PluginFamilyIndex(const Library& library) {
    // Holds ids of automatic families and is checked in stages 2 and 4. Stage 3 needs no check,
    // because a disabled family does not get into channelFamilies.
    std::unordered_set<std::string> disabled;
    if (library.disabledAutoGroups)
        disabled.insert(library.disabledAutoGroups->begin(), library.disabledAutoGroups->end());
    const auto& plugins = library.plugins;
    // Reads `membership` by reference, so each call sees what has been assigned up to then.
    auto hasFamily = [&](const Plugin& p) { return membership.count(p.id) != 0; };

    // 1. Manual groups; a plug-in in two groups belongs to the first.
    if (library.pluginGroups)
        for (const auto& group : *library.pluginGroups) {
            const std::string id = "manual:" + group.id;
            names[id] = group.name;
            // Ids that are not in the library are recorded too, but stage 5 goes through the
            // library's plug-ins and so does not count them.
            for (const auto& member : group.pluginIDs)
                membership.try_emplace(member, id);
        }

    // 2. Channel variants and product families; the last member names the family. Each entry's
    // own family depends on it alone and is worked out on several threads; only entries without a
    // family now can take one below, as membership only grows.
    std::vector<std::optional<Candidate>> own(plugins.size());
    // The threads share no lock: `membership` is only read here, and each index of `own` is
    // written by one chunk. Assigning families has to wait for the loop below.
    parallel::forChunks(plugins.size(), parallel::chunkCount(plugins.size(), 1000),
                        [&](std::size_t from, std::size_t to) {
                            for (std::size_t i = from; i < to; ++i)
                                if (!hasFamily(plugins[i]))
                                    own[i] = ownFamily(plugins[i]);
                        });
    std::unordered_set<std::string> channelFamilies;
    // Runs on one thread in library order, which is what makes the last member's name win.
    for (std::size_t i = 0; i < plugins.size(); ++i) {
        const Plugin& plugin = plugins[i];
        // Asked again because an earlier entry with the same id may have received its family in
        // this loop.
        if (hasFamily(plugin))
            continue;
        std::optional<Candidate> candidate = std::move(own[i]);
        // An entry whose family is disabled stays without one, so stage 4 can still group it.
        if (!candidate || disabled.count(candidate->id))
            continue;
        membership.emplace(plugin.id, candidate->id);
        names[candidate->id] = candidate->name;
        automatic.insert(candidate->id);
        if (candidate->id.starts_with(channelsPrefix))
            channelFamilies.insert(candidate->id);
    }

    // 3. A plain "Foo" joins the family of "Foo Mono" and "Foo Stereo" (none to join: nothing to do).
    for (const auto& plugin : plugins) {
        if (channelFamilies.empty())
            break;
        if (hasFamily(plugin))
            continue;
        // Joining works only as long as artworkKey gives the same "maker:product" form that
        // ownFamily puts behind the prefix.
        std::string id = channelsPrefix + ChannelVariants::artworkKey(plugin);
        if (channelFamilies.count(id))
            membership.emplace(plugin.id, std::move(id));
    }

    // 4. One product in several entries.
    // Most products have one entry: entries are counted per key, and only keys with two or more
    // are laid out as families, in the order of their first entries.
    std::vector<std::pair<std::string, const Plugin*>> keyed;
    keyed.reserve(plugins.size());
    for (const auto& plugin : plugins)
        if (!hasFamily(plugin))
            keyed.emplace_back(PluginGrouping::key(plugin), &plugin);
    // The keys are views into the strings in `keyed`, which therefore must not grow or be
    // reordered from here on.
    std::unordered_map<std::string_view, std::size_t> groupOfKey;
    groupOfKey.reserve(keyed.size());
    std::vector<std::size_t> groupOf(keyed.size());
    std::vector<std::size_t> firstOf; // per group: its first entry
    std::vector<std::size_t> counts;
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        // counts.size() is the number of the next group. Keys A, B, A give groupOf 0, 1, 0,
        // firstOf 0, 1 and counts 2, 1, so only group 0 becomes a family.
        auto [it, inserted] = groupOfKey.try_emplace(keyed[i].first, counts.size());
        if (inserted) {
            firstOf.push_back(i);
            counts.push_back(0);
        }
        groupOf[i] = it->second;
        ++counts[it->second];
    }
    std::vector<std::vector<const Plugin*>> entriesOf(counts.size());
    for (std::size_t i = 0; i < keyed.size(); ++i)
        if (counts[groupOf[i]] >= 2)
            entriesOf[groupOf[i]].push_back(keyed[i].second);
    for (std::size_t g = 0; g < counts.size(); ++g) {
        const auto& entries = entriesOf[g];
        // Groups with a single entry were not laid out above and are still empty here.
        if (entries.size() < 2)
            continue;
        const std::string id = "auto:formats:" + keyed[firstOf[g]].first;
        if (disabled.count(id))
            continue;
        // Named after the first entry, whereas in stage 2 the last member names the family.
        names[id] = PluginGrouping::productName(*entries.front());
        automatic.insert(id);
        for (const Plugin* plugin : entries)
            membership.emplace(plugin->id, id);
    }

    // 5. Every family's library plug-ins.
    for (const auto& plugin : plugins)
        if (auto it = membership.find(plugin.id); it != membership.end())
            complete[it->second].push_back(plugin.id);
}

namespace {

// These two overloads let collectFrom treat lists of plug-ins and lists of pointers alike.
const Plugin& plugged(const Plugin& plugin) {
    return plugin;
}
const Plugin& plugged(const Plugin* plugin) {
    return *plugin;
}

} // namespace

PluginFamily::Split PluginFamilyIndex::collect(const std::vector<Plugin>& plugins) const {
    return collectFrom(plugins);
}

PluginFamily::Split PluginFamilyIndex::collect(const std::vector<const Plugin*>& plugins) const {
    return collectFrom(plugins);
}

template <typename Item>
PluginFamily::Split PluginFamilyIndex::collectFrom(const std::vector<Item>& items) const {
    // Singles are returned as positions in `items`, family members as copies of the plug-ins.
    PluginFamily::Split out;
    std::unordered_map<std::string, std::size_t> bucketOf;
    for (std::size_t at = 0; at < items.size(); ++at) {
        const Plugin& plugin = plugged(items[at]);
        auto family = membership.find(plugin.id);
        auto all = family == membership.end() ? complete.end() : complete.find(family->second);
        // Counts the family's plug-ins in the library, not in `items`. If a filter leaves one of
        // three members, the result is still a card, with one member and three ids in
        // allMemberIDs; a family with one library plug-in yields a single.
        if (all == complete.end() || all->second.size() < 2) {
            out.singles.push_back(at);
            continue;
        }
        // Stores the card's index, since out.families may move its elements as it grows.
        auto [bucket, inserted] = bucketOf.try_emplace(family->second, out.families.size());
        if (inserted) {
            PluginFamily card;
            card.id = family->second;
            auto name = names.find(card.id);
            card.name = name == names.end() ? "Plugin-Gruppe" : name->second;
            card.allMemberIDs = all->second;
            card.automatic = automatic.count(card.id) != 0;
            out.families.push_back(std::move(card));
        }
        out.families[bucket->second].members.push_back(plugin);
    }

    // Finder order; equal names by id, so that the cards keep their places between builds.
    std::vector<std::string> sortKeys;
    // Worked out once per card, as the sort compares each key several times.
    for (const auto& family : out.families)
        sortKeys.push_back(text::finderSortKey(family.name));
    std::vector<std::size_t> order(out.families.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Each card has its own id, so no two compare equal and an unstable sort still gives one fixed
    // order.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (int c = sortKeys[a].compare(sortKeys[b]); c != 0)
            return c < 0;
        return out.families[a].id < out.families[b].id;
    });
    std::vector<PluginFamily> sorted;
    sorted.reserve(order.size());
    // Each index occurs once in `order`, so no card is moved from twice.
    for (std::size_t i : order)
        sorted.push_back(std::move(out.families[i]));
    out.families = std::move(sorted);
    return out;
}

} // namespace qel
