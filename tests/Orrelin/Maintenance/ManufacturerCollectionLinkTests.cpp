// The maker link beside a plug-in: its texts, the click, and the hover that eases it to full
// strength and underlines it, at once under Reduce Motion.

#include "Orrelin/Maintenance/ManufacturerCollectionLink.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <gtest/gtest.h>

namespace qel::test {
namespace {

void enter(QWidget& widget) {
    QEnterEvent event(QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)), widget.mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(&widget, &event);
}

void leave(QWidget& widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

TEST(ManufacturerCollectionLinkTest, ShowsTheMakerAndEasesToFullStrengthWhileHovered) {
    styleKitApplication();
    int clicks = 0;
    ManufacturerCollectionLink link(QStringLiteral("FabFilter"), [&] { ++clicks; });
    link.resize(link.sizeHint());
    link.show();
    EXPECT_EQ(link.toolTip(), QStringLiteral("Alle Plugins von FabFilter anzeigen"));
    EXPECT_EQ(link.accessibleName(), QStringLiteral("Hersteller FabFilter öffnen"));
    link.click();
    EXPECT_EQ(clicks, 1);

    const QImage resting = link.grab().toImage();
    EXPECT_DOUBLE_EQ(link.textOpacity(), 0.8);
    enter(link);
    EXPECT_TRUE(link.hovered());
    EXPECT_LT(link.textOpacity(), 1.0) << "eased, not at once";
    ASSERT_TRUE(waitUntil([&] { return link.textOpacity() == 1.0; }));
    EXPECT_NE(link.grab().toImage(), resting) << "stronger and underlined";
    leave(link);
    ASSERT_TRUE(waitUntil([&] { return link.textOpacity() == 0.8; }));
    EXPECT_EQ(link.grab().toImage(), resting);

    link.setReduceMotion(true);
    enter(link);
    EXPECT_DOUBLE_EQ(link.textOpacity(), 1.0) << "at once under Reduce Motion";
    leave(link);
    EXPECT_DOUBLE_EQ(link.textOpacity(), 0.8);
}

} // namespace
} // namespace qel::test
