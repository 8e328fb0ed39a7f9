#include "Orrelin/MainWindow/Browser/BrowserControls.h"

#include "Orrelin/MainWindow/Browser/LibraryTitle.h"
#include "Orrelin/MainWindow/Search/FilterBindings.h"
#include "Orrelin/MainWindow/Search/FilterSummaries.h"
#include "Orrelin/MainWindow/Sidebar/SidebarSelection.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Model/PluginCategory.h"

namespace qel {

BrowserControlsRows BrowserControls::rows() const {
    const ContentViewState& state = context_.state;
    const Library& library = context_.store.document().library();
    const bool grid = context_.settings.grid();

    BrowserControlsRows rows;
    rows.titleRow = grid;
    rows.heading = LibraryTitle::heading(state, library);
    rows.cardSizePicker = grid;
    rows.viewPickerInSearchRow = !grid;
    rows.searchRowTopInset = grid ? 8 : 10;
    if (!grid)
        rows.menuRowCaption = LibraryTitle::displayed(state, library);
    rows.folderAddButton = sidebar::activeFolder(state, library) != nullptr;

    rows.allChipActive = state.selectedCategories.empty();
    for (const auto& name : ProductHints::categories()) {
        const QString title = localized(QString::fromStdString(category::title(category::resolve(name))));
        rows.categoryChips.push_back(
            {name, state.selectedCategories.contains(name),
             localized(QStringLiteral("Nach ")) + title + localized(QStringLiteral(" filtern")),
             localized(QStringLiteral("Klicken filtert. Plugins hierher ziehen ordnet sie «")) + title +
                 localized(QStringLiteral("» zu; den Chip auf eine Karte ziehen ebenso."))});
    }
    if (state.selectedCategories.size() >= 2)
        rows.categorySummary = QString::fromStdString(filters::categorySummary(state)) +
                               localized(QStringLiteral(" · alle Funktionen"));

    if (state.selectedRows.size() > 1) {
        const std::size_t count =
            sources_.selectedPluginCount ? sources_.selectedPluginCount(state.selectedRows) : 0;
        if (count > 0)
            rows.selectionBar = BrowserControlsRows::SelectionBar{
                QString::number(count) + localized(QStringLiteral(" ausgewählt")),
                !context_.store.scanBusy()};
    }
    return rows;
}

void BrowserControls::setGrid(bool grid) {
    context_.settings.setGrid(grid);
    context_.state.makerCategories.clear();
    context_.notify();
}

void BrowserControls::setCompactArtwork(bool compact) {
    context_.settings.setCompactArtworkGrid(compact);
    context_.notify();
}

void BrowserControls::showAllCategories() {
    context_.state.selectedCategories.clear();
    context_.state.makerCategories.clear();
    context_.notify();
}

void BrowserControls::toggleCategory(const std::string& name) {
    filters::toggleCategory(context_.state, name);
    context_.notify();
}

void BrowserControls::clearSelection() {
    context_.state.selectedRows.clear();
    context_.notify();
}

} // namespace qel
