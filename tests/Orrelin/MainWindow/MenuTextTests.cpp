// Titles made of names keep their "&" in menus (Qt would take it for an accelerator mark), and the
// key hints name the keys as this desktop has them.

#include "Orrelin/MainWindow/Browser/FilterMenu.h"
#include "Orrelin/MainWindow/Browser/FilterMenuFill.h"
#include "Orrelin/MainWindow/LibraryWindowFixture.h"
#include "Orrelin/MainWindow/Results/DetailList.h"
#include "Orrelin/MainWindow/Workspace/WorkspaceHeader.h"
#include "Orrelin/ScanSetupView/ScanModeMenu.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"

#include <QKeySequence>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

using namespace qel;
using namespace qel::test;

namespace {

// Every action of a menu and its submenus, with the text the menu shows.
void collect(const QMenu& menu, QStringList& shown, bool& anyMnemonic) {
    for (QAction* action : menu.actions()) {
        // Only a separator without text is skipped. One with text is a section title the menu may
        // show, so it is collected and checked like an entry.
        if (action->isSeparator() && action->text().isEmpty())
            continue;
        QString text = action->text();
        // This must read the text before the replacement below. Qt finds no shortcut in "&&", but
        // a single "&" before a letter gives one.
        if (!QKeySequence::mnemonic(text).isEmpty())
            anyMnemonic = true;
        // The replacement edits the local copy in place, turning "Bilder && Infos" into "Bilder &
        // Infos", the form a reader sees. The action keeps its own text.
        shown << text.replace(QStringLiteral("&&"), QStringLiteral("&"));
        // The flag is only ever set, so a mark found deep in a submenu survives the way back up.
        // Callers must start it at false.
        if (action->menu())
            collect(*action->menu(), shown, anyMnemonic);
    }
}

TEST(MenuText, TheScanModesShowTheirAmpersands) {
    QMenu menu;
    ScanModeMenu(true, {}).fill(menu);
    QStringList shown;
    bool anyMnemonic = false;
    collect(menu, shown, anyMnemonic);
    // This check is the one that catches a missing "&&". An undoubled title would pass the text
    // check below, because the replacement leaves a single "&" alone.
    EXPECT_FALSE(anyMnemonic);
    EXPECT_TRUE(shown.contains(QStringLiteral("Bilder & Infos im Web suchen …")))
        << shown.join('|').toStdString();
    // The menu is never popped up, so it is given its fitting size here before it is drawn into a
    // picture.
    menu.adjustSize();
    EXPECT_TRUE(menu.grab().save(screenshotFolder() + QStringLiteral("/menu-scan-modes.png")));
}

class FilterMenuText : public LibraryWindowTest {};

TEST_F(FilterMenuText, AMakerWithAnAmpersandShowsAsWritten) {
    openWith(library());
    FilterMenu::Sources sources;
    sources.makers = [] { return std::vector<std::string>{"Brainworx & Plugin Alliance", "Acme"}; };
    sources.compatibleFormats = [] { return std::nullopt; };
    auto model = std::make_shared<FilterMenu>(BrowserContext{state, view, *store, {}}, sources);
    QMenu menu;
    fillFilterMenu(menu, model);
    QStringList shown;
    bool anyMnemonic = false;
    collect(menu, shown, anyMnemonic);
    EXPECT_FALSE(anyMnemonic);
    EXPECT_TRUE(shown.contains(QStringLiteral("Brainworx & Plugin Alliance")))
        << shown.join('|').toStdString();
    // The maker choices, in their submenu where the menu has one.
    QMenu* shownMenu = &menu;
    // The size check keeps index 1 in range. The raw action text still holds the doubled mark,
    // hence the search for "&&". Without a match the top menu is the one pictured.
    for (QAction* action : menu.actions())
        if (action->menu() && action->menu()->actions().size() > 1 &&
            action->menu()->actions().at(1)->text().contains(QStringLiteral("&&")))
            shownMenu = action->menu();
    shownMenu->adjustSize();
    EXPECT_TRUE(shownMenu->grab().save(screenshotFolder() + QStringLiteral("/menu-filter-makers.png")));
}

TEST(KeyHints, NameTheControlKey) {
    EXPECT_EQ(WorkspaceHeaderModel::backKey, QStringLiteral("Ctrl+1"));
    // The literal and Qt's own spelling must agree, so the test holds only where Qt writes the
    // control key as "Ctrl+".
    EXPECT_EQ(WorkspaceHeaderModel::backKey,
              QKeySequence(Qt::CTRL | Qt::Key_1).toString(QKeySequence::NativeText));
    for (const QString& help : {WorkspaceHeaderModel::backHelp, DetailList::backHelp}) {
        EXPECT_FALSE(help.contains(QChar(0x2318))) << help.toStdString();
        EXPECT_TRUE(help.contains(QStringLiteral("Ctrl+"))) << help.toStdString();
    }
    // The key name comes from Qt rather than a literal, so the help has to spell Escape just as Qt
    // does on this platform.
    EXPECT_TRUE(DetailList::backHelp.contains(
        QKeySequence(Qt::CTRL | Qt::Key_Escape).toString(QKeySequence::NativeText)));
}

} // namespace
