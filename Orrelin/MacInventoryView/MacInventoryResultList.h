#pragma once
// The rows of a Mac comparison as one list: a section heading per status that has rows (title and
// count), then its rows, each with name and format, maker (and "Namensabgleich"), and for the
// statuses with a difference or missing data both sides' version and architecture. Painted by a
// delegate, so a list of 64,000 rows stays one view.

#include "PluginCore/Health/MacInventory.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <vector>

namespace qel {

class MacInventoryResultModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Item {
        // A heading when `row` is empty.
        QString heading;
        std::optional<MacInventory::Difference::Row> row;
    };
    enum Role { kindRole = Qt::UserRole + 1, linesRole };

    using QAbstractListModel::QAbstractListModel;

    // The rows in their order, grouped by status in `order`; empty groups get no heading.
    void setRows(const std::vector<MacInventory::Difference::Row>& rows,
                 const std::vector<MacInventory::Status>& order);
    const std::vector<Item>& items() const { return items_; }

    // The texts of a row, top to bottom: name, format, maker line, then the side lines.
    static QStringList texts(const MacInventory::Difference::Row& row);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<Item> items_;
};

class MacInventoryResultDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace qel
