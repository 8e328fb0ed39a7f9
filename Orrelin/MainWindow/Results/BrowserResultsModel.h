#pragma once
// The items of the results grid or list as an item model the painted delegates read from.

#include "Orrelin/MainWindow/Cards/PluginRowDelegate.h"
#include "Orrelin/MainWindow/Cards/PluginTileDelegate.h"
#include "Orrelin/MainWindow/Results/BrowserResults.h"

#include <QAbstractListModel>
#include <memory>
#include <vector>

namespace qel {

class BrowserResultsModel final : public QAbstractListModel, public PluginTileSource, public PluginRowSource {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const PluginCardItem* tileItem(const QModelIndex& index) const override;
    const PluginListEntry* rowEntry(const QModelIndex& index) const override;

    // `cards` makes each card the first time it is asked for; without it the items bring theirs.
    void setGrid(std::vector<GridItem> items, std::shared_ptr<const GridCards> cards = nullptr);
    void setList(std::vector<ListItem> items);

    const GridItem* gridItem(int row) const;
    // The card of a grid item, made on first need; none for headers.
    const PluginCardItem* card(int row) const;
    const ListItem* listItem(int row) const;
    // The card or row id of an item; empty for headers.
    std::string rowID(int row) const;
    bool showsGrid() const { return !grid_.empty(); }

private:
    // Cards are made into their items as they are drawn; the list itself never changes size
    // between two resets, so an item's card stays where it is.
    mutable std::vector<GridItem> grid_;
    std::shared_ptr<const GridCards> cards_;
    std::vector<ListItem> list_;
};

} // namespace qel
