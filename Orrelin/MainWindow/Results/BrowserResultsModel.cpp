/*
 * Holds the browser's current results for the painted views, either as grid items or as list
 * items. Each setter fills one store and clears the other within a single model reset, and an
 * empty grid is what lets the list answer. Grid cards are made on first request and then kept
 * inside their item, so painting a row again reuses the same card. Lookups by row return null or
 * an empty id when the row is out of range.
 */
#include "Orrelin/MainWindow/Results/BrowserResultsModel.h"

namespace qel {

int BrowserResultsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // A non-empty grid decides the count, so the list is counted only while the grid holds
    // nothing.
    return static_cast<int>(grid_.empty() ? list_.size() : grid_.size());
}

QVariant BrowserResultsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    if (const auto* item = gridItem(index.row())) {
        if (item->kind != GridItem::Kind::card)
            return QString::fromStdString(item->maker ? item->maker->name() : item->category);
        const auto* made = card(index.row());
        return made ? QString::fromStdString(made->plugin.name) : QString();
    }
    if (const auto* item = listItem(index.row()))
        return QString::fromStdString(item->heading ? *item->heading : item->row.rowID);
    return {};
}

const GridItem* BrowserResultsModel::gridItem(int row) const {
    return row >= 0 && row < static_cast<int>(grid_.size()) ? &grid_[std::size_t(row)] : nullptr;
}

const ListItem* BrowserResultsModel::listItem(int row) const {
    return grid_.empty() && row >= 0 && row < static_cast<int>(list_.size()) ? &list_[std::size_t(row)]
                                                                             : nullptr;
}

const PluginCardItem* BrowserResultsModel::card(int row) const {
    if (row < 0 || row >= static_cast<int>(grid_.size()))
        return nullptr;
    auto& item = grid_[std::size_t(row)];
    if (item.kind != GridItem::Kind::card)
        return nullptr;
    // When the source no longer gives a card the item stays without one, so the next request tries
    // again and the caller gets null meanwhile.
    if (!item.card && cards_)
        item.card = cards_->card(item);
    return item.card ? &*item.card : nullptr;
}

const PluginCardItem* BrowserResultsModel::tileItem(const QModelIndex& index) const {
    return index.isValid() ? card(index.row()) : nullptr;
}

const PluginListEntry* BrowserResultsModel::rowEntry(const QModelIndex& index) const {
    const auto* item = index.isValid() ? listItem(index.row()) : nullptr;
    // Null for headings as well as for invalid indexes, so a delegate can tell that there is no
    // row to draw.
    return item && !item->heading ? &item->row : nullptr;
}

std::string BrowserResultsModel::rowID(int row) const {
    if (const auto* item = gridItem(row))
        return item->cardID;
    if (const auto* item = listItem(row))
        return item->heading ? std::string() : item->row.rowID;
    return {};
}

void BrowserResultsModel::setGrid(std::vector<GridItem> items, std::shared_ptr<const GridCards> cards) {
    beginResetModel();
    list_.clear();
    grid_ = std::move(items);
    cards_ = std::move(cards);
    endResetModel();
}

void BrowserResultsModel::setList(std::vector<ListItem> items) {
    beginResetModel();
    grid_.clear();
    // Drops the model's share of the card maker, which has no items left to serve once the grid is
    // empty.
    cards_.reset();
    list_ = std::move(items);
    endResetModel();
}

} // namespace qel
