#pragma once
// The slot editor's plug-in list: one painted row per candidate with the display name, the maker
// and a "plus", on the surface colour; rows are disabled while the chain is full.

#include "PluginCore/Model/Plugin.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <string>
#include <vector>

namespace qel {

struct QuickSlotCandidateRow {
    Plugin plugin;
    std::string name;
    std::string label; // accessibility
    bool enabled = true;
};

class QuickSlotCandidateRowsModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<QuickSlotCandidateRow> rows);
    const std::vector<QuickSlotCandidateRow>& rows() const { return rows_; }
    const QuickSlotCandidateRow* row(int index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<QuickSlotCandidateRow> rows_;
};

class QuickSlotCandidateDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr qreal padding = 9, spacing = 4, cornerRadius = 6, symbolSize = 12;

    // Where the name, the maker and the symbol stand in a row of this rectangle.
    struct TextLayout {
        QRectF name;
        QRectF maker;
        QRectF symbol;
    };
    static TextLayout layout(const QuickSlotCandidateRow& row, const QRectF& rect);
    static QFont nameFont();
    static QFont makerFont();

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace qel
