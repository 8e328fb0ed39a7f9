#include "Orrelin/MainWindow/Sidebar/SidebarDelegate.h"

#include "Orrelin/MainWindow/Sidebar/SidebarListModel.h"
#include "Orrelin/MainWindow/Sidebar/SidebarSelectionStyle.h"
#include "Orrelin/MainWindow/Sidebar/SidebarView.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"
#include "Orrelin/StyleKit/TextWidths.h"

#include <QPainter>
#include <QPainterPath>

namespace qel {

namespace {

QFont rowFont() {
    return Studio::font(13);
}
QFont countFont() {
    return Studio::caption();
}

QString countText(const SidebarRow& row) {
    return QString::number(static_cast<qulonglong>(row.count.value_or(0)));
}

} // namespace

SidebarDelegate::SidebarDelegate(SidebarView& view) : QStyledItemDelegate(&view), view_(view) {}

int SidebarDelegate::height(const SidebarRow& row) {
    switch (row.kind) {
    case SidebarRowKind::header:
        return headerHeight;
    case SidebarRowKind::makerFilter:
        return filterHeight;
    case SidebarRowKind::noMakers:
        return noteHeight;
    default:
        return rowHeight;
    }
}

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* row = view_.listModel().row(index);
    return QSize(option.rect.width() > 0 ? option.rect.width() : 200, row ? height(*row) : rowHeight);
}

QRectF SidebarDelegate::countRect(const QRectF& row, const SidebarRow& item) {
    if (!item.count)
        return QRectF(row.right() - contentInset, row.top(), 0, row.height());
    const double width = textWidths::advance(countFont(), countText(item));
    return QRectF(row.right() - contentInset - width, row.top(), width, row.height());
}

QRectF SidebarDelegate::starRect(const QRectF& row, const SidebarRow& item) {
    const QRectF count = countRect(row, item);
    const double right = count.left() - 6;
    return QRectF(right - starSize, row.center().y() - starSize / 2, starSize, starSize);
}

void SidebarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const auto* row = view_.listModel().row(index);
    if (!row)
        return;
    const auto painting = view_.paintingScheme();
    const auto scheme = painting ? *painting : StudioAppearance::scheme(&view_);
    const auto& navigation = view_.navigation();
    const QRectF rect = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    const QString title = SidebarListModel::shownTitle(*row);
    switch (row->kind) {
    case SidebarRowKind::header: {
        QFont font = Studio::font(11, QFont::DemiBold);
        painter->setFont(font);
        painter->setPen(Studio::muted.resolve(scheme));
        const QRectF text(rect.left() + contentInset - 4, rect.top() + 8, rect.width() - 2 * contentInset,
                          rect.height() - 10);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, title);
        break;
    }
    case SidebarRowKind::noMakers:
        painter->setFont(Studio::caption());
        painter->setPen(Studio::muted.resolve(scheme));
        painter->drawText(rect.adjusted(contentInset, 0, -contentInset, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          title);
        break;
    case SidebarRowKind::makerFilter:
        break;
    case SidebarRowKind::newFolderButton:
    case SidebarRowKind::windowButton: {
        painter->setFont(rowFont());
        const QColor color = row->kind == SidebarRowKind::newFolderButton
                                 ? Studio::accent.resolve(scheme)
                                 : Studio::primaryText.resolve(scheme);
        const QColor icon = row->kind == SidebarRowKind::newFolderButton
                                ? color
                                : Studio::primaryText.resolve(scheme, SidebarSelectionStyle::iconOpacity);
        const QRectF box(rect.left() + contentInset, rect.center().y() - 7,
                         SidebarSelectionStyle::iconBoxWidth, 14);
        SymbolIcons::paint(*painter, box, row->symbol, icon);
        const double x = box.right() + SidebarSelectionStyle::labelSpacing;
        const QRectF text(x, rect.top(), rect.right() - contentInset - x, rect.height());
        painter->setPen(color);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          textWidths::elided(painter->font(), title, Qt::ElideRight, text.width()));
        break;
    }
    case SidebarRowKind::item:
    case SidebarRowKind::toolButton: {
        const SidebarSelectionStyle style{navigation.isSelected(*row)};
        style.paintBackground(*painter, rect);
        if (view_.dropRow() == index.row()) {
            QPainterPath outline;
            // 6 points beyond the row's content on either side, stroked inside that border.
            const qreal outset = contentInset - dropOutlineOutset + 1;
            outline.addRoundedRect(QRectF(rect).adjusted(outset, 1, -outset, -1), dropOutlineRadius - 1,
                                   dropOutlineRadius - 1);
            painter->strokePath(outline, QPen(Studio::brandOrange.resolve(scheme), 2));
        }
        double right = rect.right() - contentInset;
        if (row->count) {
            const QRectF count = countRect(rect, *row);
            painter->setFont(countFont());
            painter->setPen(style.foreground(scheme));
            painter->drawText(count, Qt::AlignRight | Qt::AlignVCenter, countText(*row));
            right = count.left() - 6;
        }
        if (auto maker = navigation.manufacturerRow(static_cast<std::size_t>(index.row()))) {
            maker->setHovering(view_.hoveredRow() == index.row());
            if (maker->showsStar()) {
                const QRectF star = starRect(rect, *row);
                SymbolIcons::paint(*painter, star, maker->starSymbol(), maker->starColor(scheme));
                right = star.left() - ManufacturerSidebarRow::minimumGap;
            } else {
                right -= ManufacturerSidebarRow::minimumGap;
            }
        } else if (row->count) {
            right -= 4;
        }
        painter->setFont(rowFont());
        const QRectF label(rect.left() + contentInset, rect.top(),
                           std::max(0.0, right - rect.left() - contentInset), rect.height());
        style.paintLabel(*painter, label, row->symbol, title, scheme);
        break;
    }
    }
    painter->restore();
}

} // namespace qel
