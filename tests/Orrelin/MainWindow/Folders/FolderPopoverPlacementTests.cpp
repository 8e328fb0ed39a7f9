// The "Plugins hinzufügen" popover stays on the screen: above its button where there is room,
// below it near the top edge, and moved in from the sides.

#include "Orrelin/MainWindow/Folders/FolderAddButton.h"
#include "Orrelin/MainWindow/Folders/FolderAddPopoverView.h"
#include "Orrelin/MainWindow/LibraryWindowFixture.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "support/SimulatedSystemAppearance.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

TEST(FolderPopoverPlacement, StaysOnTheScreenOnEverySide) {
    const QRect screen(0, 0, 1200, 800);
    const QSize popover(420, 380);
    struct Case {
        const char* name;
        QRect button;
        QPoint expected;
    };
    for (const Case& c : {
             Case{"room above: centred above", QRect(500, 600, 160, 30), QPoint(370, 600 - 6 - 380)},
             Case{"near the top: below", QRect(500, 40, 160, 30), QPoint(370, 40 + 30 + 6)},
             Case{"at the left edge", QRect(10, 600, 160, 30), QPoint(0, 214)},
             Case{"at the right edge", QRect(1100, 600, 100, 30), QPoint(1200 - 420, 214)},
             Case{"too little room above: below", QRect(500, 300, 160, 30), QPoint(370, 300 + 30 + 6)},
         }) {
        SCOPED_TRACE(c.name);
        const QPoint at = FolderAddButton::popoverPosition(c.button, popover, screen);
        EXPECT_EQ(at, c.expected);
        EXPECT_TRUE(screen.contains(QRect(at, popover)));
    }
    // Taller than the screen: the top edge stays visible.
    const QPoint tall = FolderAddButton::popoverPosition(QRect(500, 300, 160, 30), QSize(420, 900), screen);
    EXPECT_EQ(tall.y(), 0);
}

class FolderPopoverOnScreen : public LibraryWindowTest {};

TEST_F(FolderPopoverOnScreen, ANearTopEdgeButtonOpensItBelowWithinTheScreen) {
    styleKitApplication();
    Library l = library();
    l.folders = std::vector<PluginFolder>{PluginFolder{"f1", "Mix", {}}};
    openWith(l);
    bool adding = false;
    SimulatedSystemAppearance desktop(ColorScheme::dark);
    QWidget window;
    StudioAppearance::apply(&window, desktop);
    auto* column = new QVBoxLayout(&window);
    auto* button = new FolderAddButton(*store, {[&] { return adding; }, [&](const bool& v) { adding = v; }},
                                       [] { return false; });
    column->addWidget(button);
    column->addStretch(1);
    window.resize(500, 400);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    window.move(available.center().x() - 250, available.top());
    window.show();
    button->setFolder(std::string("f1"));
    QCoreApplication::processEvents();
    adding = true;
    button->refresh();
    QCoreApplication::processEvents();
    ASSERT_NE(button->popover(), nullptr);
    const QRect popover = button->popover()->frameGeometry();
    EXPECT_TRUE(available.contains(popover))
        << popover.x() << "," << popover.y() << " in " << available.height();
    const QRect buttonOnScreen(button->button()->mapToGlobal(QPoint(0, 0)), button->button()->size());
    EXPECT_GE(popover.top(), buttonOnScreen.bottom());
    EXPECT_TRUE(button->popover()->grab().save(screenshotFolder() +
                                               QStringLiteral("/folder-popover-top-edge-dark.png")));
}

} // namespace
