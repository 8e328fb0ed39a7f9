#include "Orrelin/MainWindow/Results/BrowserResultsModel.h"

namespace qel {

int BrowserResultsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return static_cast<int>(grid_.empty() ? list_.size() : grid_.size());
}

QVariant BrowserResultsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    if (const auto* item = gridItem(index.row()))
        return QString::fromStdString(item->kind == GridItem::Kind::card ? item->card.plugin.name
                                      : item->maker                      ? item->maker->name()
                                                                         : item->category);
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

const PluginCardItem* BrowserResultsModel::tileItem(const QModelIndex& index) const {
    const auto* item = index.isValid() ? gridItem(index.row()) : nullptr;
    return item && item->kind == GridItem::Kind::card ? &item->card : nullptr;
}

const PluginListEntry* BrowserResultsModel::rowEntry(const QModelIndex& index) const {
    const auto* item = index.isValid() ? listItem(index.row()) : nullptr;
    return item && !item->heading ? &item->row : nullptr;
}

std::string BrowserResultsModel::rowID(int row) const {
    if (const auto* item = gridItem(row))
        return item->cardID;
    if (const auto* item = listItem(row))
        return item->heading ? std::string() : item->row.rowID;
    return {};
}

void BrowserResultsModel::setGrid(std::vector<GridItem> items) {
    beginResetModel();
    list_.clear();
    grid_ = std::move(items);
    endResetModel();
}

void BrowserResultsModel::setList(std::vector<ListItem> items) {
    beginResetModel();
    grid_.clear();
    list_ = std::move(items);
    endResetModel();
}

} // namespace qel
