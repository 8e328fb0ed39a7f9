/*
 * Works out which cards the results contain and in what order, so that drawing, shift selection
 * and dragging agree on it. Plug-ins come from the query, are divided into maker or category
 * sections or left as one run, and are then turned into family cards followed by single cards. The
 * lists of makers, categories and card ids are memoised under keys built from the query, while the
 * splitting and drag steps run on each call. The free functions at the end write selection and
 * expansion into the window's state.
 */
#include "Orrelin/MainWindow/Results/CardOrder.h"

#include "Orrelin/MainWindow/Content/DerivedResults.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Model/PluginCategory.h"
#include "PluginCore/Search/PluginSelection.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace qel {

namespace {

// Kept between the parts of a key so that they cannot run together: without it, "ab" with "c" and
// "a" with "bc" would give the same key.
constexpr char recordSeparator = '\x1e';

} // namespace

std::vector<Plugin> pluginCopies(const PluginRefs& plugins) {
    // Full copies, so the result no longer depends on the plug-ins the pointers refer to. The
    // pointers must not be null.
    std::vector<Plugin> copies;
    copies.reserve(plugins.size());
    for (const auto* plugin : plugins)
        copies.push_back(*plugin);
    return copies;
}

CardOrder::CardOrder(const LibraryQuery& query, const ContentViewSettings& settings)
    : query_(query), settings_(settings) {}

bool CardOrder::flatGrouping() const {
    // Sorting by activity switches families off whatever grouping is chosen, because a family card
    // would gather plug-ins that belong at different places in that order.
    return settings_.grouping() == ContentViewSettings::singlePlugins ||
           sortOrder::isActivity(query_.sortOrder());
}

std::string CardOrder::memoKey(const std::string& prefix) const {
    // The prefix keeps different lists for the same query apart in the shared memo.
    return prefix + query_.scopeKey() + recordSeparator + query_.resultsScope();
}

bool CardOrder::hasCategories(const Plugin& plugin, const std::set<std::string>& required) const {
    // An empty requirement accepts every plug-in and skips the category lookup.
    return required.empty() || category::matches(query_.store().queries().categories(plugin), required);
}

std::vector<MakerGroup> CardOrder::makerGrouping(const PluginRefs& plugins) const {
    Store& store = query_.store();
    return groupByMaker(plugins, store.queries().manufacturerCatalog(),
                        store.document().library().manufacturerAliases.value_or(ManufacturerAliases{}),
                        [](const std::string& name) { return text::finderSortKey(name); });
}

LibraryQuery::Makers CardOrder::makerSections() const {
    return derived<std::vector<MakerGroup>>(query_.store(), memoKey("gridMakers:"), [&] {
        // Starts from the scoped plug-ins and applies only the selected categories here. A
        // category chosen in a single maker's header is left to makerSectionPlugins(), so such a
        // choice cannot remove the section whose header would undo it.
        const auto scoped = query_.scoped();
        PluginRefs kept;
        for (const auto* plugin : *scoped)
            if (hasCategories(*plugin, query_.state().selectedCategories))
                kept.push_back(plugin);
        return makerGrouping(kept);
    });
}

LibraryQuery::Makers CardOrder::filteredMakers() const {
    return derived<std::vector<MakerGroup>>(query_.store(), memoKey("filteredMakers:"),
                                            [&] { return makerGrouping(*query_.filtered()); });
}

LibraryQuery::Categories CardOrder::gridCategories() const {
    return derived<std::vector<std::string>>(query_.store(), memoKey("gridCategories:"), [&] {
        const auto& names = ProductHints::categories();
        // One flag for each known category, so the result has no duplicates and follows the order
        // of the known names, not that of the plug-ins. With known names A, B, C and plug-ins in
        // C, A and C, the flags are 1, 0, 1 and the result is A, C. Names outside the known list
        // are dropped.
        std::vector<char> found(names.size(), 0);
        const auto filtered = query_.filtered();
        for (const auto* plugin : *filtered)
            for (const auto& name : query_.store().queries().categories(*plugin))
                if (auto at = std::find(names.begin(), names.end(), name); at != names.end())
                    found[static_cast<std::size_t>(at - names.begin())] = 1;
        std::vector<std::string> present;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (found[i])
                present.push_back(names[i]);
        return present;
    });
}

PluginRefs CardOrder::makerSectionPlugins(const MakerGroup& group) const {
    const auto& choices = query_.state().makerCategories;
    const auto choice = choices.find(group.name);
    // No entry for the maker and an empty set of categories mean the same: the whole section is
    // shown.
    if (choice == choices.end() || choice->second.empty())
        return group.plugins;
    PluginRefs kept;
    for (const auto* plugin : group.plugins)
        if (hasCategories(*plugin, choice->second))
            kept.push_back(plugin);
    return kept;
}

PluginRefs CardOrder::categorySectionPlugins(const std::string& name) const {
    PluginRefs kept;
    const auto filtered = query_.filtered();
    for (const auto* plugin : *filtered) {
        const auto names = query_.store().queries().categories(*plugin);
        // A plug-in with several categories is kept in the section of each, so its id can occur
        // more than once in the card order.
        if (std::find(names.begin(), names.end(), name) != names.end())
            kept.push_back(plugin);
    }
    return kept;
}

PluginFamily::Split CardOrder::split(const PluginRefs& plugins) const {
    if (flatGrouping()) {
        // Flat results count every position as a single and make no families; three plug-ins give
        // 0, 1, 2.
        std::vector<std::size_t> everyOne(plugins.size());
        std::iota(everyOne.begin(), everyOne.end(), std::size_t{0});
        return {{}, std::move(everyOne)};
    }
    return query_.store().queries().families(plugins);
}

std::vector<std::string> CardOrder::tileOrder(const PluginRefs& plugins) const {
    std::vector<std::string> ids;
    if (flatGrouping()) {
        for (const auto* plugin : plugins)
            ids.push_back(plugin->id);
        return ids;
    }
    const auto& families = query_.store().queries().families(plugins);
    for (const auto& family : families.families)
        if (!family.members.empty())
            ids.push_back(family.id);
    // Singles are positions in the list passed in, so they must be looked up in that same list.
    for (std::size_t at : families.singles)
        ids.push_back(plugins[at]->id);
    return ids;
}

CardOrder::Order CardOrder::visibleCardOrder() const {
    const std::string grouping = settings_.grouping();
    return derived<std::vector<std::string>>(
        query_.store(),
        memoKey("cardOrder:" + std::string(flatGrouping() ? "flat" : "families") + recordSeparator), [&] {
            std::vector<std::string> order;
            const auto append = [&](const PluginRefs& plugins) {
                auto ids = tileOrder(plugins);
                order.insert(order.end(), ids.begin(), ids.end());
            };
            if (grouping == ContentViewSettings::groupingByMaker) {
                const auto sections = makerSections();
                for (const auto& group : *sections)
                    append(makerSectionPlugins(group));
            } else if (grouping == ContentViewSettings::groupingByCategory) {
                const auto names = query_.categoriesInScope();
                for (const auto& name : *names)
                    append(categorySectionPlugins(name));
            } else {
                append(*query_.filtered());
            }
            return order;
        });
}

std::vector<std::string> CardOrder::dragIDs(const std::string& rowID, const std::string& own) const {
    const auto& selection = query_.state().selectedRows;
    // A row outside the selection, or selected alone, drags only its own plug-in; the other
    // selected cards stay out of it.
    if (!selection.contains(rowID) || selection.size() < 2)
        return {own};
    const auto filtered = query_.filtered();
    std::unordered_map<std::string, std::string> firstMember;
    if (!flatGrouping()) {
        const auto& families = query_.store().queries().families(*filtered);
        // A family card is selected by its family id, but a drag carries plug-in ids, so each
        // family is mapped to its first member.
        for (const auto& family : families.families)
            if (!family.members.empty())
                firstMember.emplace(family.id, family.members.front().id);
    }
    std::unordered_set<std::string> known;
    for (const auto* plugin : *filtered)
        known.insert(plugin->id);
    const auto order = visibleCardOrder();
    std::vector<std::string> ordered;
    std::unordered_set<std::string> inOrder(order->begin(), order->end());
    for (const auto& id : *order)
        if (selection.contains(id))
            ordered.push_back(id);
    // The set is sorted already: the rest follows in ascending text order.
    for (const auto& id : selection)
        if (!inOrder.contains(id))
            ordered.push_back(id);
    std::vector<std::string> result;
    for (const auto& id : ordered) {
        // Ids that are neither a family nor a filtered plug-in are dropped. With cards F, p, q,
        // where F holds a and b, and F, q, b and x selected, the ordered ids are F, q, b, x. F
        // becomes a, q and b stay, and x is left out if the filter hides it, giving a, q, b.
        if (auto family = firstMember.find(id); family != firstMember.end())
            result.push_back(family->second);
        else if (known.contains(id))
            result.push_back(id);
    }
    return result;
}

void selectCard(ContentViewState& state, const std::vector<std::string>& order, const std::string& cardID,
                bool command, bool shift) {
    // The new selection is worked out from the old ids and anchor before either is replaced, and
    // both are then stored together so the next shift click starts from a matching pair.
    auto result = PluginSelection::applying(cardID, state.selectedRows, state.cardSelectionAnchor, order,
                                            command, shift);
    state.selectedRows = std::move(result.ids);
    state.cardSelectionAnchor = std::move(result.anchor);
}

Binding<bool> familyExpansion(ContentViewState& state, const std::string& familyID) {
    // The binding refers to the state, which must outlive it, but keeps its own copy of the family
    // id. Setting the same value twice changes nothing, since inserting a present id or erasing an
    // absent one has no effect.
    return {[&state, familyID] { return state.expandedFamilies.contains(familyID); },
            [&state, familyID](const bool& expanded) {
                if (expanded)
                    state.expandedFamilies.insert(familyID);
                else
                    state.expandedFamilies.erase(familyID);
            }};
}

} // namespace qel
