// A place whose view is not built yet shows one line saying what will be there, and only while
// nothing fills it.

#include "Orrelin/MainWindow/Window/MainWindowSlot.h"
#include "Orrelin/StyleKit/PendingFeatureNote.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>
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

// A slot with a builder makes its view when it first shows or is asked for, once; a view put into a
// slot off screen shows with the slot.
TEST(PendingPlaces, ABuilderRunsWhenTheSlotFirstShowsOrIsAskedFor) {
    qel::test::styleKitApplication();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* shown = new MainWindowSlot(QStringLiteral("shown"));
    auto* asked = new MainWindowSlot(QStringLiteral("asked"));
    layout->addWidget(shown);
    layout->addWidget(asked);
    int built = 0;
    const auto builder = [&built] {
        ++built;
        return new QLabel(QStringLiteral("Ansicht"));
    };
    for (auto* slot : {shown, asked}) {
        slot->setPendingText(PendingFeatureNote::panel("backup"));
        slot->setContentBuilder(builder);
    }
    asked->hide();
    EXPECT_EQ(built, 0);
    window.resize(400, 300);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(built, 1);
    ASSERT_NE(shown->builtContent(), nullptr);
    EXPECT_TRUE(shown->builtContent()->isVisible());
    EXPECT_EQ(shown->pendingNote(), nullptr);

    EXPECT_EQ(asked->builtContent(), nullptr);
    QWidget* view = asked->content();
    EXPECT_EQ(built, 2);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isHidden());
    asked->show();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(asked->content(), view);
    EXPECT_EQ(built, 2);

    // A view set in its place wins over a builder still waiting.
    MainWindowSlot waiting(QStringLiteral("waiting"));
    waiting.setContentBuilder(builder);
    auto* own = new QLabel(QStringLiteral("Eigene"));
    waiting.setContent(own);
    waiting.show();
    EXPECT_EQ(waiting.content(), own);
    EXPECT_EQ(built, 2);
}

} // namespace
