/*
 * Holds and paints the rows of the slot editor's plug-in list. The model keeps one complete set of
 * rows, which is replaced as a whole, and serves name, accessibility label and plug-in id by role.
 * The delegate does not draw from those roles: it casts the index's model back to this model class
 * and reads the row itself. Size hint, text layout and painting share the same padding and
 * spacing, so a change to one has to suit the others.
 */
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotCandidateRows.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace qel {

// The reset makes attached views drop what they know of the old rows. Pointers handed out by `row`
// before this call are invalid afterwards.
void QuickSlotCandidateRowsModel::setRows(std::vector<QuickSlotCandidateRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// Null for an index outside the rows, such as the -1 of an invalid model index; `data`, `flags`
// and `paint` rely on this one check.
const QuickSlotCandidateRow* QuickSlotCandidateRowsModel::row(int index) const {
    if (index < 0 || index >= static_cast<int>(rows_.size()))
        return nullptr;
    return &rows_[static_cast<std::size_t>(index)];
}

int QuickSlotCandidateRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant QuickSlotCandidateRowsModel::data(const QModelIndex& index, int role) const {
    const QuickSlotCandidateRow* shown = row(index.row());
    if (!shown)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(shown->name);
    case Qt::AccessibleTextRole:
        return QString::fromStdString(shown->label);
    case Qt::UserRole:
        return QString::fromStdString(shown->plugin.id);
    default:
        return {};
    }
}

// Rows never carry the selectable flag, and a disabled one has no flags at all.
Qt::ItemFlags QuickSlotCandidateRowsModel::flags(const QModelIndex& index) const {
    const QuickSlotCandidateRow* shown = row(index.row());
    return shown && shown->enabled ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QFont QuickSlotCandidateDelegate::nameFont() {
    return Studio::font(12, QFont::Medium);
}

QFont QuickSlotCandidateDelegate::makerFont() {
    return Studio::caption();
}

// Laid out from the right: symbol, maker, then the name in what remains, with gaps of 8. In a row
// 300 wide and 37 high starting at 0, the inner area runs from 9 to 291; the symbol starts at 279,
// a maker 60 wide at 211, and the name gets 211 - 8 - 9 = 194.
QuickSlotCandidateDelegate::TextLayout QuickSlotCandidateDelegate::layout(const QuickSlotCandidateRow& row,
                                                                          const QRectF& rect) {
    const QRectF inner = rect.adjusted(padding, padding, -padding, -padding - spacing);
    const QFontMetricsF makerMetrics(makerFont());
    TextLayout layout;
    layout.symbol =
        QRectF(inner.right() - symbolSize, inner.center().y() - symbolSize / 2, symbolSize, symbolSize);
    // A long maker gets at most half the inner width and is elided when painted.
    const qreal makerWidth = std::min(
        makerMetrics.horizontalAdvance(QString::fromStdString(row.plugin.manufacturer)), inner.width() / 2);
    layout.maker = QRectF(layout.symbol.left() - 8 - makerWidth, inner.top(), makerWidth, inner.height());
    // An inner width of 40 with the maker at 20 would leave the name -8, hence the floor of 0.
    layout.name = QRectF(inner.left(), inner.top(), std::max(0.0, layout.maker.left() - 8 - inner.left()),
                         inner.height());
    return layout;
}

void QuickSlotCandidateDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    const auto* model = qobject_cast<const QuickSlotCandidateRowsModel*>(index.model());
    const QuickSlotCandidateRow* row = model ? model->row(index.row()) : nullptr;
    if (!row)
        return;
    const ColorScheme scheme = StudioAppearance::scheme(option.widget);
    // The painter is shared with the other rows, so opacity, pen and font must be put back by the
    // `restore` at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!row->enabled)
        painter->setOpacity(0.45);
    QPainterPath shape;
    // The card stops 4 short of the bottom, which forms the gap between rows.
    const QRectF card = QRectF(option.rect).adjusted(0, 0, 0, -spacing);
    shape.addRoundedRect(card, cornerRadius, cornerRadius);
    painter->fillPath(shape, Studio::surface.resolve(scheme));
    const TextLayout at = layout(*row, option.rect);
    painter->setPen(Studio::primaryText.resolve(scheme));
    painter->setFont(nameFont());
    painter->drawText(at.name, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(nameFont())
                          .elidedText(QString::fromStdString(row->name), Qt::ElideRight, at.name.width()));
    painter->setPen(Studio::muted.resolve(scheme));
    painter->setFont(makerFont());
    painter->drawText(
        at.maker, Qt::AlignRight | Qt::AlignVCenter,
        QFontMetricsF(makerFont())
            .elidedText(QString::fromStdString(row->plugin.manufacturer), Qt::ElideRight, at.maker.width()));
    SymbolIcons::paint(*painter, at.symbol, "plus", Studio::accent.resolve(scheme), QFont::DemiBold);
    painter->restore();
}

QSize QuickSlotCandidateDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int line = static_cast<int>(std::ceil(QFontMetricsF(nameFont()).height()));
    return {option.rect.width(), line + static_cast<int>(2 * padding + spacing)};
}

} // namespace qel
