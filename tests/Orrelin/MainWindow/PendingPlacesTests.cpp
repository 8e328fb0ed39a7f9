// A place whose view is not built yet shows one line saying what will be there, and only while
// nothing fills it.

#include "Orrelin/MainWindow/Window/MainWindowSlot.h"
#include "Orrelin/StyleKit/PendingFeatureNote.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"

#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

using namespace qel;

namespace {

TEST(PendingPlaces, TheSlotShowsItsLineOnlyWhileEmpty) {
    qel::test::styleKitApplication();
    MainWindowSlot slot(QStringLiteral("purchases"));
    slot.setPendingText(PendingFeatureNote::panel("purchases"));
    slot.resize(600, 400);
    slot.show();
    QCoreApplication::processEvents();
    auto* note = qobject_cast<QLabel*>(slot.pendingNote());
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_FALSE(note->text().isEmpty());

    auto* view = new QLabel(QStringLiteral("Käufe"));
    slot.setContent(view);
    EXPECT_FALSE(note->isVisible());
    QWidget* taken = slot.takeContent();
    EXPECT_EQ(taken, view);
    EXPECT_TRUE(note->isVisible());
    delete taken;

    // Every panel section and the unbuilt tools have a line of their own.
    QStringList lines;
    for (const char* section :
         {"purchases", "backup", "cleanup", "artworkSources", "disabledPlugins", "hiddenPlugins"})
        lines << PendingFeatureNote::panel(section);
    lines << PendingFeatureNote::tool("Projektcheck") << PendingFeatureNote::tool("Macs vergleichen");
    lines.removeDuplicates();
    EXPECT_EQ(lines.size(), 8);
}

} // namespace
