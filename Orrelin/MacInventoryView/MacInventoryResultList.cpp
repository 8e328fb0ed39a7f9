#include "Orrelin/MacInventoryView/MacInventoryResultList.h"

#include "Orrelin/StyleKit/FormatLabel.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace qel {

namespace {

using Row = MacInventory::Difference::Row;
using Status = MacInventory::Status;

QString q(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

constexpr int headingHeight = 30;
constexpr int padding = 10;
constexpr int nameHeight = 20;
constexpr int lineHeight = 16;
constexpr int spacing = 5;

QString sideLine(const char* side, const MacInventory::Entry& entry) {
    return QString::fromUtf8(side) + QStringLiteral(" \u00B7 ") + q(entry.versionLabel()) +
           QStringLiteral(" \u00B7 ") + q(entry.architectureLabel());
}

} // namespace

QStringList MacInventoryResultModel::texts(const Row& row) {
    if (!row.a && !row.b)
        return {};
    const auto& entry = row.entry();
    QStringList out{q(entry.name), q(rawValue(entry.format())),
                    q(entry.manufacturer) + (row.nameMatch ? localized(" · Namensabgleich") : QString())};
    if (row.status == Status::different || row.status == Status::unverified) {
        if (row.a)
            out << sideLine("Mac A", *row.a);
        if (row.b)
            out << sideLine("Mac B", *row.b);
    }
    return out;
}

void MacInventoryResultModel::setRows(const std::vector<Row>& rows, const std::vector<Status>& order) {
    beginResetModel();
    items_.clear();
    for (const auto status : order) {
        std::vector<const Row*> group;
        for (const auto& row : rows)
            if (row.status == status)
                group.push_back(&row);
        if (group.empty())
            continue;
        items_.push_back(
            {localized(MacInventory::rawValue(status)) + QStringLiteral(" \u00B7 %1").arg(group.size()),
             std::nullopt});
        for (const auto* row : group)
            items_.push_back({QString(), *row});
    }
    endResetModel();
}

int MacInventoryResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant MacInventoryResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const auto& item = items_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return item.row ? texts(*item.row).value(0) : item.heading;
    case Qt::AccessibleTextRole:
        return item.row ? texts(*item.row).join(QStringLiteral(", ")) : item.heading;
    case kindRole:
        return item.row ? 1 : 0;
    case linesRole:
        return item.row ? texts(*item.row) : QStringList{item.heading};
    default:
        return {};
    }
}

QSize MacInventoryResultDelegate::sizeHint(const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    // The list gives every item its whole width; the height is what counts.
    const int width = std::max(1, option.rect.width() / 2);
    if (index.data(MacInventoryResultModel::kindRole).toInt() == 0)
        return {width, headingHeight};
    const auto lines = index.data(MacInventoryResultModel::linesRole).toStringList();
    if (lines.isEmpty())
        return {width, 0};
    // Name row, maker, then the side lines; a gap of 4 below each row.
    const int sideLines = static_cast<int>(lines.size()) - 3;
    return {width, 2 * padding + nameHeight + spacing + lineHeight + sideLines * (spacing + lineHeight) + 4};
}

void MacInventoryResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    const auto scheme = StudioAppearance::scheme(option.widget);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect frame = option.rect;
    const auto lines = index.data(MacInventoryResultModel::linesRole).toStringList();
    if (index.data(MacInventoryResultModel::kindRole).toInt() == 0) {
        painter->setFont(Studio::headline());
        painter->setPen(Studio::primaryText.resolve(scheme));
        painter->drawText(frame.adjusted(4, 0, -4, -4), Qt::AlignLeft | Qt::AlignBottom, lines.value(0));
        painter->restore();
        return;
    }
    if (lines.isEmpty()) {
        painter->restore();
        return;
    }
    const QRectF card = QRectF(frame).adjusted(0, 0, 0, -4);
    QPainterPath shape;
    shape.addRoundedRect(card, 8, 8);
    painter->fillPath(shape, Studio::surface.resolve(scheme));

    const QString format = lines.value(1);
    const QSizeF badge = FormatLabel::size(format);
    const qreal right = card.right() - padding;
    qreal y = card.top() + padding;
    QFont name = Studio::font(13, QFont::Medium);
    painter->setFont(name);
    painter->setPen(Studio::primaryText.resolve(scheme));
    const QRectF nameRect(card.left() + padding, y, right - badge.width() - 8 - card.left() - padding,
                          nameHeight);
    painter->drawText(
        nameRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(name).elidedText(lines.value(0), Qt::ElideRight, static_cast<int>(nameRect.width())));
    FormatLabel::paint(*painter, QPointF(right - badge.width(), y + (nameHeight - badge.height()) / 2),
                       format, scheme);
    y += nameHeight + spacing;

    const QFont caption = Studio::caption();
    const QFontMetrics metrics(caption);
    const int textWidth = static_cast<int>(right - card.left() - padding);
    painter->setFont(caption);
    painter->setPen(Studio::muted.resolve(scheme));
    painter->drawText(QRectF(card.left() + padding, y, textWidth, lineHeight),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(lines.value(2), Qt::ElideRight, textWidth));
    painter->setPen(Studio::primaryText.resolve(scheme));
    for (qsizetype i = 3; i < lines.size(); ++i) {
        y += lineHeight + spacing;
        painter->drawText(QRectF(card.left() + padding, y, textWidth, lineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(lines[i], Qt::ElideRight, textWidth));
    }
    painter->restore();
}

} // namespace qel
