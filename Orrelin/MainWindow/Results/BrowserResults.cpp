/*
 * Turns the filtered, ordered plug-ins into what the browser draws: grid items, list rows, a card
 * count or the message for an empty result. gridItems and listItems walk the sections of the
 * chosen grouping. For the grid, cards makes light items that mostly hold just a library position
 * or a pointer into a shared family list, and GridCards builds the full card from such an item. A
 * position is only good for the library it was taken from, so GridCards compares the id before
 * using it.
 */
#include "Orrelin/MainWindow/Results/BrowserResults.h"

#include "Orrelin/MainWindow/Content/DerivedResults.h"
#include "Orrelin/MainWindow/Sidebar/SidebarSelection.h"
#include "Orrelin/Store/LibraryQueries.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Classification/DropNoticeText.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace qel {

BrowserResults::BrowserResults(const CardOrder& order, const ContentViewSettings& settings,
                               ActivitySources activity)
    : order_(order), settings_(settings), activity_(std::move(activity)) {}

std::optional<EmptyResults> BrowserResults::emptyState() const {
    const auto& query = order_.query();
    const auto& state = query.state();
    const bool none = query.filtered()->empty();
    // The two specific messages need an empty search text; with one, an empty result always ends
    // at "Keine Treffer" below.
    if (none && state.search.empty() && sidebar::effectiveScope(state) == "rosetta")
        return EmptyResults{
            EmptyResults::Kind::allNative, QStringLiteral("Alles nativ für Apple Silicon"), "checkmark.seal",
            QStringLiteral("Kein aktives Plugin ist nur für Intel installiert. Mehrfachinstallationen "
                           "und alte VST2 findest du unter «Kompatibilität & Aufräumen».")};
    if (none && state.search.empty())
        if (const auto* folder = sidebar::activeFolder(state, query.store().document().library()))
            return EmptyResults{
                EmptyResults::Kind::emptyFolder,
                QStringLiteral("«") + QString::fromStdString(folder->name) +
                    QStringLiteral("» ist noch leer"),
                "folder",
                QStringLiteral("Zieh Karten auf den Ordner in der Seitenleiste, wähle im Kontextmenü "
                               "«In Ordner legen» oder klicke auf «Plugins hinzufügen».")};
    if (!none)
        return std::nullopt;
    return EmptyResults{
        EmptyResults::Kind::noResults,
        state.search.empty() ? QStringLiteral("Keine Plugins in dieser Auswahl")
                             : QStringLiteral("Keine Treffer"),
        "waveform", QStringLiteral("Passe die Filter an oder scanne deine aktiven Plugin-Verzeichnisse.")};
}

bool BrowserResults::showsGrid() const {
    return settings_.grid();
}

GridCards::GridCards(Store& store, PluginSortOrder sort, ActivitySources activity)
    : store_(store), sort_(sort), activity_(std::move(activity)) {}

// The first member with artwork stands for the family, otherwise the first member. The family must
// not be empty, because front() needs an element; card checks this before calling.
const Plugin& GridCards::representative(const PluginFamily& family) const {
    const auto& details = store_.document().library().details;
    for (const auto& member : family.members) {
        const auto found = details.find(member.id);
        // A member without a details entry is still asked, with empty details.
        if (store_.images().hasArtwork(found == details.end() ? PluginDetails{} : found->second))
            return member;
    }
    return family.members.front();
}

// Looks at the sources in a fixed order: a family with members, then the single plug-in, then the
// library position. None is returned when nothing usable is left.
std::optional<PluginCardItem> GridCards::card(const GridItem& item) const {
    const CardSource& source = item.source;
    PluginCardItem card;
    if (source.family && !source.family->members.empty()) {
        card.plugin = representative(*source.family);
        std::vector<const Plugin*> members;
        members.reserve(source.family->members.size());
        for (const auto& member : source.family->members)
            members.push_back(&member);
        card.activity = activityLabel(sort_, members, activity_);
        card.family = *source.family;
        return card;
    }
    const Plugin* plugin = source.single;
    if (!plugin && source.position) {
        const auto& plugins = store_.document().library().plugins;
        // The library may have changed since the item was made. A position past the end, or one
        // that now holds another plug-in, gives no card instead of a wrong one.
        if (*source.position < plugins.size() && plugins[*source.position].id == item.cardID)
            plugin = &plugins[*source.position];
    }
    if (!plugin)
        return std::nullopt;
    card.plugin = *plugin;
    card.activity = activityLabel(sort_, {plugin}, activity_);
    return card;
}

std::shared_ptr<const GridCards> BrowserResults::cardMaker() const {
    // The sort order is taken at the time of the call, so after a change of order a new maker is
    // needed for matching activity lines.
    return std::make_shared<const GridCards>(order_.query().store(), order_.query().sortOrder(), activity_);
}

std::vector<GridItem> BrowserResults::cards(const PluginRefs& plugins) const {
    Store& store = order_.query().store();
    const auto& library = store.document().library().plugins;
    const GridCards maker(store, order_.query().sortOrder(), activity_);
    // A plug-in by its position in the library; one from elsewhere is copied into its card.
    const auto single = [&](const Plugin* plugin) {
        GridItem item;
        item.cardID = plugin->id;
        // A pointer inside the library's array becomes its index by subtraction: the element at
        // data() + 7 gets position 7.
        if (!library.empty() && plugin >= library.data() && plugin < library.data() + library.size()) {
            item.source.position = static_cast<std::size_t>(plugin - library.data());
        } else {
            // The pointer is set only while the maker reads it. It is cleared afterwards because
            // the plug-in it points to may not outlive the item; the finished card stays in the
            // item.
            item.source.single = plugin;
            item.card = maker.card(item);
            item.source.single = nullptr;
        }
        return item;
    };
    std::vector<GridItem> items;
    // Without families each plug-in is its own item, in the order given.
    if (order_.flatGrouping()) {
        items.reserve(plugins.size());
        for (const Plugin* plugin : plugins)
            items.push_back(single(plugin));
        return items;
    }
    // The store's answer is read in place and only its families are kept: a copy of thousands of
    // plug-ins per redraw cost more than the rest of the start-up.
    const auto& split = store.queries().families(plugins);
    // Each family item holds this shared list next to its raw pointer into it, so the pointer
    // stays valid as long as the item lives, whatever becomes of the store's answer.
    auto families = std::make_shared<const std::vector<PluginFamily>>(split.families);
    items.reserve(families->size() + split.singles.size());
    for (const auto& family : *families) {
        if (family.members.empty())
            continue;
        GridItem item;
        item.cardID = family.id;
        item.source.families = families;
        item.source.family = &family;
        items.push_back(std::move(item));
    }
    // The singles are the list's plug-ins outside every family, in list order.
    auto next = plugins.begin();
    for (const auto& plugin : split.singles) {
        const auto found =
            std::find_if(next, plugins.end(), [&](const Plugin* each) { return each->id == plugin.id; });
        // A single that is not found ahead gets its card made at once if it lies outside the
        // library, and next stays where it was for the singles that follow.
        if (found == plugins.end()) {
            items.push_back(single(&plugin));
            continue;
        }
        items.push_back(single(*found));
        next = found + 1;
    }
    return items;
}

std::vector<GridItem> BrowserResults::gridItems() const {
    const auto& query = order_.query();
    const std::string grouping = settings_.grouping();
    std::vector<GridItem> items;
    // The first batch is taken over whole, which spares moving each item. With sections a header
    // is already there, so their cards are appended.
    const auto append = [&](std::vector<GridItem> more) {
        if (items.empty()) {
            items = std::move(more);
            return;
        }
        items.insert(items.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    if (grouping == ContentViewSettings::groupingByMaker) {
        // A header goes in directly before the cards of its section; the flat item list has no
        // other sign of where a section begins.
        const auto sections = order_.makerSections();
        for (const auto& group : *sections) {
            GridItem header;
            header.kind = GridItem::Kind::makerHeader;
            header.maker.emplace(group, query.store(), query.state());
            items.push_back(std::move(header));
            append(cards(order_.makerSectionPlugins(group)));
        }
    } else if (grouping == ContentViewSettings::groupingByCategory) {
        const auto names = order_.gridCategories();
        for (const auto& name : *names) {
            GridItem header;
            header.kind = GridItem::Kind::categoryHeader;
            header.category = name;
            items.push_back(std::move(header));
            append(cards(order_.categorySectionPlugins(name)));
        }
    } else {
        // Any other grouping value shows the filtered plug-ins as one run without headers.
        append(cards(*query.filtered()));
    }
    return items;
}

std::vector<ListItem> BrowserResults::listItems() const {
    const auto& query = order_.query();
    const bool flat = order_.flatGrouping();
    std::vector<ListItem> items;
    const auto append = [&](const PluginRefs& plugins) {
        // An entry is either a header, with a name and an empty row, or a row without a name.
        // Which families are unfolded comes from the query's state.
        for (auto& row : listRows(query.store(), pluginCopies(plugins), flat, query.state().expandedFamilies))
            items.push_back({std::nullopt, std::move(row)});
    };
    // The list has sections by maker only; grouping by category gives the plain rows of the other
    // branch.
    if (settings_.grouping() == ContentViewSettings::groupingByMaker) {
        const auto groups = order_.filteredMakers();
        for (const auto& group : *groups) {
            items.push_back({group.name, {}});
            append(group.plugins);
        }
    } else {
        append(*query.filtered());
    }
    return items;
}

namespace {

// The cards the family split of the list makes, counted without making them: a plug-in of a
// family with more than one library plug-in joins its family's card, every other one is a card.
std::size_t familyCardCount(Store& store, const PluginRefs& plugins) {
    LibraryQueries& queries = store.queries();
    if (!queries.familyIndex())
        queries.families(PluginRefs{}); // builds the index, splits nothing
    // The index may be missing until families has run once, so the call above must come before
    // this dereference.
    const PluginFamilyIndex& index = *queries.familyIndex();
    // The views point at the family ids inside the index, which must stay unchanged while they are
    // counted.
    std::unordered_set<std::string_view> families;
    std::size_t singles = 0;
    for (const Plugin* plugin : plugins) {
        const auto family = index.membership.find(plugin->id);
        const auto all =
            family == index.membership.end() ? index.complete.end() : index.complete.find(family->second);
        // The size is that of the family in the library, not in the list. With A1 and A2 in one
        // family and B alone, the list A1, A2, B counts 1 + 1 = 2, and A1 with A2 filtered out
        // still counts as the family's card.
        if (all == index.complete.end() || all->second.size() < 2)
            ++singles;
        else
            families.insert(family->second);
    }
    return families.size() + singles;
}

} // namespace

std::size_t BrowserResults::cardCount() const {
    // The controls ask on every redraw; the families of all results are split once per state.
    const bool flat = order_.flatGrouping();
    // The two key prefixes keep the counts apart, so switching between flat and family display
    // cannot return the other one's number.
    const auto count = derived<std::size_t>(
        order_.query().store(), order_.memoKey(flat ? "cardCount:flat\x1e" : "cardCount:families\x1e"), [&] {
            const auto filtered = order_.query().filtered();
            if (flat)
                return filtered->size();
            return familyCardCount(order_.query().store(), *filtered);
        });
    return *count;
}

std::string groupDropNotice(int added, const std::string& groupName) {
    // A negative count becomes 0 before the conversion; as an unsigned number, -1 would turn into
    // a huge one.
    return dropNotice::group(added > 0 ? static_cast<std::size_t>(added) : 0, groupName);
}

} // namespace qel
