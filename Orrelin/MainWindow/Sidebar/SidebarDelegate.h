#pragma once
// Paints the sidebar's rows: section headers, labels with their counts in the sidebar selection
// style, the maker rows with their star, the buttons and the note that no maker matches. The
// maker filter's row stays empty: the view lays its field over it.

#include <QRectF>
#include <QStyledItemDelegate>

namespace qel {

class SidebarView;
struct SidebarRow;

class SidebarDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit SidebarDelegate(SidebarView& view);

    static constexpr int headerHeight = 30;
    static constexpr int rowHeight = 28;
    static constexpr int filterHeight = 40;
    static constexpr int noteHeight = 24;
    // The row content starts inside the selection's inset.
    static constexpr double contentInset = 16;
    // The outline of a folder row a drag is over.
    static constexpr double dropOutlineOutset = 6;
    static constexpr double dropOutlineRadius = 6;
    static constexpr double starSize = 13;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static int height(const SidebarRow& row);
    // Where a maker row draws its star (also when it is not shown) and its count.
    static QRectF starRect(const QRectF& row, const SidebarRow& item);
    static QRectF countRect(const QRectF& row, const SidebarRow& item);

private:
    SidebarView& view_;
};

} // namespace qel
