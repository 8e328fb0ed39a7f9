#include "Orrelin/MainWindow/Results/DetailList.h"

#include "Orrelin/MainWindow/Content/LibraryQuery.h"
#include "Orrelin/MainWindow/Results/ActivityLabel.h"
#include "Orrelin/MainWindow/Results/CardOrder.h"
#include "Orrelin/MainWindow/Search/FilterBindings.h"
#include "Orrelin/MainWindow/Search/FilterSummaries.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Model/PluginCategory.h"

#include <algorithm>

namespace qel {

namespace {

std::vector<Plugin> copies(const PluginRefs& refs) {
    std::vector<Plugin> plugins;
    plugins.reserve(refs.size());
    for (const Plugin* plugin : refs)
        plugins.push_back(*plugin);
    return plugins;
}

} // namespace

std::string DetailList::backSymbol() const {
    return context_.settings.grid() ? "square.grid.2x2" : "list.bullet";
}

void DetailList::back() {
    context_.state.inspector = false;
    context_.notify();
}

std::vector<std::string> DetailList::makerOptions() const {
    std::vector<std::string> options{ContentViewState::allManufacturers};
    const LibraryQuery query(context_.state, context_.settings, context_.store);
    for (const MakerGroup& group : *query.makers())
        options.push_back(group.name);
    return options;
}

void DetailList::chooseMaker(const std::string& maker) {
    filters::writeManufacturer(context_.state, maker);
    context_.notify();
}

std::vector<DetailList::Chip> DetailList::chips() const {
    std::vector<Chip> chips;
    // Every category: a plug-in of "Analyse", "Effekt", "System" or "Sonstiges" can be filtered
    // here as well as in the wide browser.
    for (PluginCategory category : category::allCases) {
        const std::string& raw = rawValue(category);
        chips.push_back({raw,
                         QStringLiteral("Nach ") + QString::fromStdString(category::title(category)) +
                             QStringLiteral(" filtern"),
                         context_.state.selectedCategories.contains(raw)});
    }
    return chips;
}

void DetailList::toggle(const std::string& category) {
    filters::toggleCategory(context_.state, category);
    context_.notify();
}

std::optional<QString> DetailList::categorySummary() const {
    if (context_.state.selectedCategories.empty())
        return std::nullopt;
    return QString::fromStdString(filters::categorySummary(context_.state)) + QStringLiteral(" · UND");
}

void DetailList::resetCategories() {
    context_.state.selectedCategories.clear();
    context_.notify();
}

QString DetailList::count() const {
    const LibraryQuery query(context_.state, context_.settings, context_.store);
    return productCount(query.filtered()->size());
}

bool DetailList::showsNoResults() const {
    const LibraryQuery query(context_.state, context_.settings, context_.store);
    return query.filtered()->empty();
}

std::vector<PluginListEntry> DetailList::rows() const {
    const LibraryQuery query(context_.state, context_.settings, context_.store);
    const bool flat = CardOrder(query, context_.settings).flatGrouping();
    return listRows(context_.store, copies(*query.filtered()), flat, context_.state.expandedFamilies);
}

std::string DetailList::scope() const {
    return LibraryQuery(context_.state, context_.settings, context_.store).resultsScope();
}

void DetailList::select(std::set<std::string> rowIDs) {
    context_.state.selectedRows = std::move(rowIDs);
    context_.notify();
}

std::optional<std::string> DetailList::scrollTarget() {
    auto& state = context_.state;
    if (!state.selected)
        return std::nullopt;
    if (state.selectionFromList) {
        state.selectionFromList = false;
        return std::nullopt;
    }
    const std::string& selected = *state.selected;
    const LibraryQuery query(context_.state, context_.settings, context_.store);
    if (!CardOrder(query, context_.settings).flatGrouping()) {
        const auto& split = context_.store.queries().families(*query.filtered());
        for (const PluginFamily& family : split.families) {
            const bool member = std::any_of(family.members.begin(), family.members.end(),
                                            [&](const Plugin& plugin) { return plugin.id == selected; });
            if (!member)
                continue;
            if (!state.expandedFamilies.contains(family.id))
                return family.id;
            break;
        }
    }
    return selected;
}

} // namespace qel
