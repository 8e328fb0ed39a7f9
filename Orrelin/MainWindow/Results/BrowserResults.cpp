#include "Orrelin/MainWindow/Results/BrowserResults.h"

#include "Orrelin/MainWindow/Sidebar/SidebarSelection.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Classification/DropNoticeText.h"

namespace qel {

BrowserResults::BrowserResults(const CardOrder& order, const ContentViewSettings& settings,
                               ActivitySources activity)
    : order_(order), settings_(settings), activity_(std::move(activity)) {}

std::optional<EmptyResults> BrowserResults::emptyState() const {
    const auto& query = order_.query();
    const auto& state = query.state();
    const bool none = query.filtered()->empty();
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

const Plugin& BrowserResults::representative(const PluginFamily& family) const {
    Store& store = order_.query().store();
    const auto& details = store.document().library().details;
    for (const auto& member : family.members) {
        const auto found = details.find(member.id);
        if (store.images().hasArtwork(found == details.end() ? PluginDetails{} : found->second))
            return member;
    }
    return family.members.front();
}

std::vector<GridItem> BrowserResults::cards(const PluginRefs& plugins) const {
    const PluginSortOrder sort = order_.query().sortOrder();
    std::vector<GridItem> items;
    // The store's answer is read in place: a copy of thousands of plug-ins per redraw cost more
    // than the rest of the start-up.
    PluginFamily::Split flat;
    const PluginFamily::Split* found = &flat;
    if (order_.flatGrouping())
        flat.singles = pluginCopies(plugins);
    else
        found = &order_.query().store().queries().families(plugins);
    const PluginFamily::Split& split = *found;
    items.reserve(split.families.size() + split.singles.size());
    for (const auto& family : split.families) {
        if (family.members.empty())
            continue;
        GridItem item;
        item.cardID = family.id;
        item.card.plugin = representative(family);
        std::vector<const Plugin*> members;
        for (const auto& member : family.members)
            members.push_back(&member);
        item.card.activity = activityLabel(sort, members, activity_);
        item.card.family = family;
        items.push_back(std::move(item));
    }
    for (const auto& plugin : split.singles) {
        GridItem item;
        item.cardID = plugin.id;
        item.card.activity = activityLabel(sort, {&plugin}, activity_);
        item.card.plugin = plugin;
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<GridItem> BrowserResults::gridItems() const {
    const auto& query = order_.query();
    const std::string grouping = settings_.grouping();
    std::vector<GridItem> items;
    const auto append = [&](std::vector<GridItem> more) {
        if (items.empty()) {
            items = std::move(more);
            return;
        }
        items.insert(items.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    if (grouping == ContentViewSettings::groupingByMaker) {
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
        append(cards(*query.filtered()));
    }
    return items;
}

std::vector<ListItem> BrowserResults::listItems() const {
    const auto& query = order_.query();
    const bool flat = order_.flatGrouping();
    std::vector<ListItem> items;
    const auto append = [&](const PluginRefs& plugins) {
        for (auto& row : listRows(query.store(), pluginCopies(plugins), flat, query.state().expandedFamilies))
            items.push_back({std::nullopt, std::move(row)});
    };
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

std::size_t BrowserResults::cardCount() const {
    const auto filtered = order_.query().filtered();
    if (order_.flatGrouping())
        return filtered->size();
    const auto& split = order_.query().store().queries().families(*filtered);
    std::size_t families = 0;
    for (const auto& family : split.families)
        families += family.members.empty() ? 0 : 1;
    return families + split.singles.size();
}

std::string groupDropNotice(int added, const std::string& groupName) {
    return dropNotice::group(added > 0 ? static_cast<std::size_t>(added) : 0, groupName);
}

} // namespace qel
