// The editor's plug-in list: active, no system components, matching the search text, in chain mode
// only audio effects some chain-capable DAW can load; what the panel's DAW takes first; the channel
// variants of one product as one entry; at most 70.

#include "Orrelin/QuickDeck/QuickDeck.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotEditing.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <unordered_set>

namespace qel {

namespace {

// Keeps the order of `allDAWTargets`, so the titles shown to the user and the hosts that
// `candidates` filters by come from the same list.
std::vector<DAWTarget> chainHosts() {
    std::vector<DAWTarget> hosts;
    for (const auto target : allDAWTargets)
        if (daw::supportsEffectChains(target))
            hosts.push_back(target);
    return hosts;
}

} // namespace

std::vector<std::string> QuickSlotEditing::chainHostTitles() {
    std::vector<std::string> titles;
    for (const auto target : chainHosts())
        titles.push_back(daw::title(target));
    return titles;
}

// Filters in library order, then sorts, folds and cuts. The result is made of copies and is worked
// out anew on each call.
std::vector<Plugin> QuickSlotEditing::candidates() const {
    const std::string text = text::trimmed(state_.query);
    // Unset means no search, so a blank query lets everything pass; a set but empty result means
    // the search found nothing and rejects every plug-in.
    std::optional<LibraryQueries::IDSet> matching;
    if (!text.empty())
        matching = store_.queries().matchingPluginIDs(text);
    const auto hosts = chainHosts();
    const Library& library = store_.document().library();
    std::vector<Plugin> candidates;
    for (const Plugin& plugin : library.plugins) {
        if (library.visibility(plugin) != LibraryVisibility::active || plugin.isSystemComponent())
            continue;
        if (matching && !matching->count(plugin.id))
            continue;
        if (state_.editingChain) {
            if (!DAWInsertion::supportsAudioEffect(plugin, store_.queries().categories(plugin)))
                continue;
            // One capable host is enough; the plug-in need not load in all of them.
            if (std::none_of(hosts.begin(), hosts.end(),
                             [&](DAWTarget host) { return DAWInsertion::supports(plugin, host); }))
                continue;
        }
        candidates.push_back(plugin);
    }
    std::vector<Plugin> ordered;
    ordered.reserve(candidates.size());
    // Two passes keep the library order inside both groups: with A, B, C, D and a DAW that takes B
    // and D, the list becomes B, D, A, C. Plug-ins the DAW can't take move back but stay listed.
    if (const auto target = deck_.panelTarget()) {
        std::unordered_set<std::string> preferred;
        for (const Plugin& plugin : candidates)
            if (DAWInsertion::supports(plugin, *target)) {
                preferred.insert(plugin.id);
                ordered.push_back(plugin);
            }
        for (const Plugin& plugin : candidates)
            if (!preferred.count(plugin.id))
                ordered.push_back(plugin);
    } else {
        ordered = std::move(candidates);
    }
    // The limit applies after the variants are folded, so it counts entries: 100 candidates folded
    // to 60 are all listed, while 75 entries lose the last 5.
    std::vector<Plugin> list = ChannelVariants::quickSelection(ordered);
    if (list.size() > maxListed)
        list.resize(maxListed);
    return list;
}

} // namespace qel
