#include "Orrelin/MainWindow/Cards/PluginTileLayout.h"

#include "Orrelin/MainWindow/Cards/CardPainting.h"
#include "Orrelin/StyleKit/FormatLabel.h"
#include "Orrelin/StyleKit/StarRating.h"
#include "Orrelin/StyleKit/TextWidths.h"

#include <QFontMetricsF>

namespace qel {

namespace {

constexpr qreal overlayMargin = 12;
constexpr qreal symbolSize = 13;

QRectF capsuleAt(const QRectF& area, const QSizeF& content, qreal horizontal, qreal vertical, bool trailing) {
    const QSizeF size(content.width() + 2 * horizontal, content.height() + 2 * vertical);
    const qreal x = trailing ? area.right() - overlayMargin - size.width() : area.left() + overlayMargin;
    return QRectF(QPointF(x, area.bottom() - overlayMargin - size.height()), size);
}

} // namespace

qreal PluginTileLayout::cardHeight(qreal artworkHeight) {
    return artworkHeight + padding + titleBlockHeight + 10 + CategoryBadges::height + 10 + 1 + 10 +
           bottomRowHeight + padding;
}

PluginTileLayout PluginTileLayout::make(const PluginTile& tile, const ArtworkInsertOverlay& overlay,
                                        const CategoryBadges& badges, const QRectF& bounds) {
    using namespace cardpainting;
    PluginTileLayout l;
    l.card = QRectF(bounds.left() + margin, bounds.top() + margin, bounds.width() - 2 * margin,
                    cardHeight(tile.artworkHeight()));
    l.artwork = QRectF(l.card.topLeft(), QSizeF(l.card.width(), tile.artworkHeight()));

    if (overlay.content() != ArtworkInsertOverlay::Content::nothing) {
        const QSizeF content =
            symbolLabelSize(overlay.symbol(), overlay.text(), captionSemibold(), symbolSize);
        const bool button = overlay.content() == ArtworkInsertOverlay::Content::button;
        l.overlay = capsuleAt(l.artwork, content, button ? 11 : 10, 7, false);
    }
    if (tile.showsFindImages()) {
        const QSizeF content = symbolLabelSize("photo.badge.magnifyingglass", PluginTile::findImagesTitle(),
                                               captionMedium(), symbolSize);
        l.findImages = capsuleAt(l.artwork, content, 10, 7, true);
    }

    const QRectF info =
        QRectF(l.card.left() + padding, l.artwork.bottom() + padding, l.card.width() - 2 * padding,
               l.card.bottom() - l.artwork.bottom() - 2 * padding);
    qreal y = info.top();
    const qreal familyWidth = tile.isFamily() ? 16 + 4 : 0;
    const qreal nameWidth = info.width() - familyWidth;
    const QFontMetricsF titleMetrics(titleFont());
    const QRectF wrapped = textWidths::bounds(titleFont(), QRectF(0, 0, nameWidth, 1000), Qt::TextWordWrap,
                                              QString::fromStdString(tile.cardName()));
    l.nameLines = wrapped.height() > titleMetrics.lineSpacing() * 1.5 ? 2 : 1;
    l.name = QRectF(info.left(), y, nameWidth, titleMetrics.lineSpacing() * l.nameLines);
    if (tile.isFamily())
        l.familySymbol = QRectF(info.right() - 16, y + 2, 16, 16);
    const QFontMetricsF linkMetrics(linkFont());
    const qreal makerY = l.name.bottom() + 4;
    const qreal makerWidth =
        std::min(textWidths::advance(linkFont(), QString::fromStdString(tile.makerName())),
                 nameWidth - (tile.rating() ? starsWidth(9) + 8 : 0));
    l.maker = QRectF(info.left(), makerY, std::max<qreal>(0, makerWidth), linkMetrics.height());
    if (tile.rating())
        l.rating = QRectF(l.maker.right() + 8, makerY + (linkMetrics.height() - 9) / 2, starsWidth(9), 9);
    y += titleBlockHeight + 10;

    l.badgeRow = QRectF(info.left(), y, info.width(), CategoryBadges::height);
    // Formats and the dot take their room at the end; the categories get the rest.
    qreal trailing = 0;
    std::vector<QSizeF> formatSizes;
    for (auto format : tile.displayFormats()) {
        formatSizes.push_back(FormatLabel::size(QString::fromStdString(rawValue(format))));
        trailing += formatSizes.back().width() + 5;
    }
    const bool dot = tile.showsPendingDot();
    if (dot)
        trailing += 6 + 5;
    const qreal categoryWidth = std::max<qreal>(0, info.width() - trailing);
    l.categoryLayout = badges.layout(categoryWidth);
    if (auto& detail = l.categoryLayout.detail; detail && badges.detailText()) {
        const qreal room = std::max<qreal>(0, categoryWidth - detail->left());
        l.detailText =
            textWidths::elided(CategoryBadges::detailFont(), *badges.detailText(), Qt::ElideRight, room);
        if (detail->width() > room) {
            detail->setWidth(room);
            l.categoryLayout.rowWidth = categoryWidth;
        }
    }
    const qreal usedCategories = std::min(categoryWidth, l.categoryLayout.rowWidth);
    l.categories = QRectF(info.left(), y, usedCategories, CategoryBadges::height);
    qreal x = info.left() + usedCategories + (usedCategories > 0 ? 5 : 0);
    for (const auto& size : formatSizes) {
        l.formats.emplace_back(x, y + (CategoryBadges::height - size.height()) / 2, size.width(),
                               size.height());
        x += size.width() + 5;
    }
    if (dot)
        l.pendingDot = QRectF(x, y + (CategoryBadges::height - 6) / 2, 6, 6);
    y += CategoryBadges::height + 10;
    l.dividerY = y;
    y += 1 + 10;

    // Primary actions from the right: favourite 28, insert 26 (with its chevron 15 right after it,
    // no spacing), copy 26, spacing 2.
    qreal right = info.right();
    l.favorite = QRectF(right - PluginFavoriteButton::side, y, PluginFavoriteButton::side, bottomRowHeight);
    right = l.favorite.left() - 2;
    if (auto insert = tile.primaryActions().insertAction(); insert && insert->showsChannelMenu()) {
        l.channelMenu = QRectF(right - CompactDAWInsertAction::channelWidth, y + 1,
                               CompactDAWInsertAction::channelWidth, CompactDAWInsertAction::channelHeight);
        right = l.channelMenu->left();
    }
    l.insert = QRectF(right - PluginPrimaryActions::iconSide, y + 1, PluginPrimaryActions::iconSide,
                      PluginPrimaryActions::iconSide);
    right = l.insert->left() - 2;
    l.copy = QRectF(right - PluginPrimaryActions::iconSide, y + 1, PluginPrimaryActions::iconSide,
                    PluginPrimaryActions::iconSide);
    right = l.copy.left() - 6;
    const auto status = tile.status();
    const QFont& statusFont = status.medium ? captionMedium() : caption();
    const QSizeF statusSize = symbolLabelSize(status.symbol, status.text, statusFont, 10);
    l.status = QRectF(info.left(), y, std::min(statusSize.width(), right - info.left()), bottomRowHeight);
    return l;
}

PluginTileLayout::Hit PluginTileLayout::hit(const QPointF& point) const {
    if (!card.contains(point))
        return {};
    if (overlay && overlay->contains(point))
        return {Part::overlay};
    if (findImages && findImages->contains(point))
        return {Part::findImages};
    if (maker.contains(point))
        return {Part::maker};
    if (familySymbol && familySymbol->contains(point))
        return {Part::familySymbol};
    if (categories.contains(point)) {
        for (std::size_t i = 0; i < categoryLayout.badges.size(); ++i)
            if (categoryLayout.badges[i].translated(categories.topLeft()).contains(point))
                return {Part::category, static_cast<int>(i)};
    }
    for (std::size_t i = 0; i < formats.size(); ++i)
        if (formats[i].contains(point))
            return {Part::format, static_cast<int>(i)};
    if (pendingDot && pendingDot->adjusted(-3, -3, 3, 3).contains(point))
        return {Part::pendingDot};
    if (status.contains(point))
        return {Part::variants};
    if (copy.contains(point))
        return {Part::copy};
    if (insert && insert->contains(point))
        return {Part::insert};
    if (channelMenu && channelMenu->contains(point))
        return {Part::channelMenu};
    if (favorite.contains(point))
        return {Part::favorite};
    return {Part::surface};
}

} // namespace qel
