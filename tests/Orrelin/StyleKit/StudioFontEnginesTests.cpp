#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioFontEngines.h"
#include "StyleKitTesting.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

using namespace qel;

namespace {

// Lines of a card and a sidebar, at whole and fractional positions, in fonts of the type scale and
// one outside it.
QImage drawn() {
    QImage image(360, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::vector<QFont> fonts{Studio::font(20, QFont::DemiBold), Studio::font(10, QFont::DemiBold, true),
                                   Studio::font(13, QFont::Medium), Studio::font(15, QFont::Light)};
    qreal y = 0;
    for (const auto& font : fonts) {
        painter.setFont(font);
        for (const qreal x : {0.0, 3.3, 7.6}) {
            y += QFontMetricsF(font).lineSpacing() / 2 + 0.4;
            painter.setPen(QColor(40, 90, 200));
            painter.drawText(QPointF(x, y + 12), QStringLiteral("Räumlichkeit & Hall · 12 Produkte…"));
        }
    }
    return image;
}

} // namespace

// Warming the glyph caches changes what they hold, never what a drawing shows.
TEST(StudioFontEngines, TextDrawnAfterTheWarmUpIsTheTextDrawnBefore) {
    test::styleKitApplication();
    const QImage before = drawn();
    EXPECT_GT(StudioFontEngines::warmGlyphs([] { return true; }), 0);
    EXPECT_EQ(drawn(), before);
}

// The warm-up asks before every step and stops at the first no: a start never waits for it.
TEST(StudioFontEngines, TheWarmUpStopsWhenTheStartNeedsTheThreadAgain) {
    test::styleKitApplication();
    EXPECT_EQ(StudioFontEngines::warmGlyphs([] { return false; }), 0);
    int asked = 0;
    EXPECT_EQ(StudioFontEngines::warmGlyphs([&asked] { return ++asked <= 3; }), 3);
    EXPECT_EQ(asked, 4);
    const int all = StudioFontEngines::warmGlyphs([] { return true; });
    asked = 0;
    EXPECT_EQ(StudioFontEngines::warmGlyphs([&asked] { return ++asked <= 1000; }), all);
    EXPECT_EQ(asked, all);
}
