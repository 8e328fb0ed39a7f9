// The sub-type text after a card's badges: it ends in "…" where the card has no room for all of it,
// and never runs past the room the badges leave before the formats.

#include "CardsFixture.h"
#include "Orrelin/MainWindow/Cards/InsertConfirmations.h"
#include "Orrelin/MainWindow/Cards/PluginTile.h"
#include "Orrelin/MainWindow/Cards/PluginTileLayout.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

class CardSubtypeText : public CardsTest {};

TEST_F(CardSubtypeText, ALongTextEndsInAnEllipsisInsideItsRoomAndAShortOneStaysWhole) {
    const auto plugin = pluginWith("Channel", {PluginFormat::au});
    auto& localStore = openWith(libraryWith({plugin}));
    InsertConfirmations confirmations(localStore.dawInsertion(), scheduler);
    // The tile keeps a reference to its item, so the item outlives it.
    const PluginCardItem item{plugin, std::nullopt, std::nullopt};
    const PluginTile tile(localStore, item, {});
    const QRectF bounds(0, 0, 300, PluginTileLayout::cardHeight(140));
    struct Case {
        std::string detail;
        bool cut;
    };
    for (const Case& c : {Case{"Optisch", false},
                          Case{"Variable-Mu-Röhrenkompressor · Diskreter Class-A-Vorverstärker", true}}) {
        SCOPED_TRACE(c.detail);
        const CategoryBadges badges({"Dynamik"}, Qt::AlignLeft, {}, true, c.detail);
        const auto layout = PluginTileLayout::make(tile, tile.overlay(confirmations), badges, bounds);
        ASSERT_TRUE(layout.categoryLayout.detail.has_value());
        const QRectF detail = layout.categoryLayout.detail->translated(layout.categories.topLeft());
        EXPECT_EQ(layout.detailText.endsWith(QStringLiteral("…")), c.cut) << layout.detailText.toStdString();
        EXPECT_EQ(layout.detailText == QString::fromStdString(c.detail), !c.cut);
        // The text as drawn fits its rectangle, which ends before the first format label.
        EXPECT_LE(QFontMetricsF(CategoryBadges::detailFont()).horizontalAdvance(layout.detailText),
                  detail.width() + 0.5);
        ASSERT_FALSE(layout.formats.empty());
        EXPECT_LE(detail.right(), layout.formats.front().left());
    }
}

} // namespace
