#pragma once
// Where each part of a card lies, for painting and for finding what a click hit.

#include "Orrelin/MainWindow/Cards/ArtworkInsertOverlay.h"
#include "Orrelin/MainWindow/Cards/PluginTile.h"
#include "Orrelin/StyleKit/CategoryBadges.h"

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace qel {

struct PluginTileLayout {
    enum class Part {
        none,
        surface,
        findImages,
        overlay,
        maker,
        category,
        format,
        pendingDot,
        familySymbol,
        variants,
        copy,
        insert,
        channelMenu,
        favorite,
    };
    struct Hit {
        Part part = Part::none;
        int index = -1;
        bool operator==(const Hit&) const = default;
    };

    QRectF card;
    QRectF artwork;
    std::optional<QRectF> overlay;
    std::optional<QRectF> findImages;
    QRectF name;
    int nameLines = 1;
    QRectF maker;
    std::optional<QRectF> rating;
    std::optional<QRectF> familySymbol;
    QRectF badgeRow;
    CategoryBadges::Layout categoryLayout;
    // The sub-type text as it fits after the badges, cut with "…" when it is longer.
    QString detailText;
    QRectF categories;
    std::vector<QRectF> formats;
    std::optional<QRectF> pendingDot;
    qreal dividerY = 0;
    QRectF status;
    QRectF copy;
    std::optional<QRectF> insert;
    // The chevron of the insert action's side menu, right after the insert button.
    std::optional<QRectF> channelMenu;
    QRectF favorite;

    // `bounds` is the item's rectangle; the card sits inside it with room for its shadow.
    static PluginTileLayout make(const PluginTile& tile, const ArtworkInsertOverlay& overlay,
                                 const CategoryBadges& badges, const QRectF& bounds);
    // The card's height for an artwork height, without the margins.
    static qreal cardHeight(qreal artworkHeight);
    Hit hit(const QPointF& point) const;

    static constexpr qreal margin = 8;
    static constexpr qreal padding = 14;
    static constexpr qreal titleBlockHeight = 56;
    static constexpr qreal bottomRowHeight = 28;
};

} // namespace qel
