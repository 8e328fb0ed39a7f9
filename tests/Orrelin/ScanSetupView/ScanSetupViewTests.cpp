// The scan setup sheet as a window: its controls change the setup and stay in place, the first-run
// setup closes only through its start button, the file panel's completion comes back; and the
// scan-mode menu.

#include "Orrelin/ScanSetupView/ScanModeMenu.h"
#include "Orrelin/ScanSetupView/ScanSetupFixture.h"
#include "Orrelin/ScanSetupView/ScanSetupView.h"
#include "Orrelin/StyleKit/StudioSelect.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gmock/gmock.h>

namespace qel::test {
namespace {

using ::testing::ElementsAre;

template <typename Widget> Widget* find(const ScanSetupView& view, const QString& text) {
    for (Widget* widget : view.content()->findChildren<Widget*>())
        if (widget->text() == text && !widget->isHidden())
            return widget;
    return nullptr;
}

TEST_F(ScanSetupTest, TheSheetsControlsChangeTheSetupAndFollowItsCouplings) {
    Store& s = openScanned();
    s.deferred().setDeferredPlugins({DeferredPlugin::make(alpha, "Lizenzdialog", clock)});
    ScanSetupView view(
        s, {ScanOptions(ScanMode::hybrid), false, std::vector<std::string>{alpha.id, beta.id}, false});
    EXPECT_EQ(view.width(), 620);
    const int tallest =
        ScanSetup::maximumHeight(ScanSetupView::visibleScreenHeight()).value_or(QWIDGETSIZE_MAX);
    EXPECT_LE(view.height(), tallest);
    EXPECT_EQ(view.titleLabel()->text(), "Scan einrichten");
    EXPECT_EQ(view.startButton()->text(), "Aufnehmen & suchen");
    ASSERT_TRUE(view.cancelButton());

    QCheckBox* hits = find<QCheckBox>(view, "Nur aktuelle Treffer (2)");
    ASSERT_TRUE(hits);
    hits->click();
    EXPECT_EQ(view.setup().options().pluginIDs, (std::vector<std::string>{alpha.id, beta.id}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCheckBox* deferred = find<QCheckBox>(view, "Nur zurückgestellte Plugins nachholen (1)");
    ASSERT_TRUE(deferred);
    deferred->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.setup().options().deferredOnly);
    EXPECT_FALSE(view.setup().options().pluginIDs);
    hits = find<QCheckBox>(view, "Nur aktuelle Treffer (2)");
    ASSERT_TRUE(hits);
    EXPECT_FALSE(hits->isChecked());
    EXPECT_FALSE(hits->isEnabled());

    QRadioButton* wait = find<QRadioButton>(view, "Ich bin dabei · bis zu 10 Minuten warten");
    ASSERT_TRUE(wait);
    wait->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.setup().options().licenseInteraction, LicenseInteraction::wait);

    // The mode menu offers every mode but the one chosen is checked; picking one switches the sheet.
    auto* select = view.content()->findChild<StudioSelectWidget*>();
    ASSERT_TRUE(select);
    QMenu* modes = select->buildMenu();
    ASSERT_EQ(modes->actions().size(), 8);
    EXPECT_TRUE(modes->actions()[0]->isChecked());
    modes->actions()[1]->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.setup().options().mode, ScanMode::web);
    EXPECT_FALSE(view.setup().options().deferredOnly);
    EXPECT_EQ(view.startButton()->text(), "Recherche starten");
    EXPECT_FALSE(find<QRadioButton>(view, "Ich bin dabei · bis zu 10 Minuten warten"));

    // The height follows the mode's content.
    const int webHeight = view.height();
    view.setup().setMode(ScanMode::aax);
    EXPECT_LE(view.height(), tallest);
    EXPECT_GT(view.height(), webHeight);
    EXPECT_EQ(view.startButton()->text(), "Aufnahme starten");
    EXPECT_FALSE(view.startButton()->isEnabled());

    // Busy work elsewhere disables the start at once.
    view.setup().setMode(ScanMode::inventory);
    EXPECT_TRUE(view.startButton()->isEnabled());
    s.research().setLookingUp(true);
    EXPECT_FALSE(view.startButton()->isEnabled());
    s.research().setLookingUp(false);

    view.cancelButton()->click();
    EXPECT_EQ(view.result(), QDialog::Rejected);
    EXPECT_EQ(walker->walks, 0);
}

// The keyboard moves the choices: the arrow keys the exclusive licence choice, the space bar a toggle.
// The controls stay through the change they make, so the focus stays on the control moved to.
TEST_F(ScanSetupTest, TheKeyboardMovesTheChoicesAndTheFocusStaysOnThem) {
    Store& s = openScanned();
    ScanSetupView view(
        s, {ScanOptions(ScanMode::hybrid), false, std::vector<std::string>{alpha.id, beta.id}, false});
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QRadioButton* skip = find<QRadioButton>(view, "Unbeaufsichtigt · Dialoge überspringen");
    QRadioButton* wait = find<QRadioButton>(view, "Ich bin dabei · bis zu 10 Minuten warten");
    ASSERT_TRUE(skip && wait);
    ASSERT_TRUE(skip->isChecked());
    const auto explained = [&](const char* text) {
        return find<QLabel>(view, QString::fromUtf8(text)) != nullptr;
    };
    ASSERT_TRUE(explained("Erkannte Dialoge werden übersprungen. Hängende Plugins werden nach 30 Sekunden "
                          "beendet. Du kannst sie später nachholen."));

    skip->setFocus();
    QTest::keyClick(skip, Qt::Key_Down);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.setup().options().licenseInteraction, LicenseInteraction::wait);
    EXPECT_EQ(find<QRadioButton>(view, "Ich bin dabei · bis zu 10 Minuten warten"), wait);
    EXPECT_TRUE(wait->isChecked());
    EXPECT_FALSE(skip->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), wait);
    EXPECT_FALSE(explained("Erkannte Dialoge werden übersprungen. Hängende Plugins werden nach 30 Sekunden "
                           "beendet. Du kannst sie später nachholen."));

    QTest::keyClick(wait, Qt::Key_Up);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.setup().options().licenseInteraction, LicenseInteraction::skip);
    EXPECT_TRUE(skip->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), skip);

    QCheckBox* hits = find<QCheckBox>(view, "Nur aktuelle Treffer (2)");
    ASSERT_TRUE(hits);
    hits->setFocus();
    QTest::keyClick(hits, Qt::Key_Space);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.setup().options().pluginIDs, (std::vector<std::string>{alpha.id, beta.id}));
    EXPECT_EQ(find<QCheckBox>(view, "Nur aktuelle Treffer (2)"), hits);
    EXPECT_TRUE(hits->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), hits);
}

TEST_F(ScanSetupTest, TheFirstRunSetupClosesOnlyThroughItsStartButton) {
    Store& s = openScanned();
    s.captures().setFirstRunCaptureNotice(true);
    ScanSetupView view(s, ScanSetup::firstRunInput(s));
    view.open();
    EXPECT_FALSE(view.cancelButton());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &escape);
    view.reject();
    view.close();
    EXPECT_TRUE(view.isVisible());

    view.startButton()->click();
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_FALSE(s.captures().firstRunCaptureNotice());
    ASSERT_TRUE(waitUntil([&] { return !batches.empty(); }));
    EXPECT_EQ(batches[0].options, ScanOptions(ScanMode::hybrid));
}

TEST_F(ScanSetupTest, TheTestSessionButtonOpensThePanelAndItsChoiceComesBack) {
    Store& s = openScanned();
    ProToolsScanSetup proTools;
    proTools.prepareScratch = [](const std::filesystem::path&) {
        return ProToolsCaptureScratch{"/tmp/QEL AAX 77/QEL AAX 77.ptx"};
    };
    ScanSetupView view(s, {ScanOptions(ScanMode::aax), false, std::nullopt, false}, proTools);
    int panels = 0;
    view.openSessionPanel = [&](ScanSetupView& sheet) {
        ++panels;
        sheet.setup().finishSessionPanel(std::filesystem::path("/home/me/Empty.ptx"));
    };
    QPushButton* choose = find<QPushButton>(view, "PTX wählen und Kopie öffnen …");
    ASSERT_TRUE(choose);
    choose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panels, 1);
    EXPECT_TRUE(find<QPushButton>(view, "Andere PTX-Kopie öffnen …"));
    EXPECT_TRUE(find<QLabel>(view, "QEL AAX 77.ptx"));
    EXPECT_TRUE(view.startButton()->isEnabled());
}

TEST(ScanModeMenuTest, ListsTheModesWithTheMetadataModesInASubmenuAndReportsTheChoice) {
    std::vector<ScanMode> chosen;
    const ScanModeMenu withInventory(true, [&](ScanMode mode) { chosen.push_back(mode); });
    const auto entries = withInventory.entries();
    std::vector<QString> titles;
    for (const auto& entry : entries)
        titles.push_back(entry.title);
    EXPECT_THAT(titles,
                ElementsAre("Installierte Plugins erfassen …", "", "Bildschirmfotos & Web-Bilder …",
                            "Bilder & Infos im Web suchen …", "Plugins öffnen & Bildschirmfotos aufnehmen …",
                            "AAX in Pro Tools öffnen & fotografieren …", "Preise, Texte oder Links"));
    EXPECT_EQ(entries[1].kind, ScanModeMenu::Entry::Kind::divider);
    ASSERT_EQ(entries.back().children.size(), 3u);
    EXPECT_EQ(entries.back().children[0].title, "Nur Preise recherchieren …");
    EXPECT_EQ(entries.back().children[2].mode, ScanMode::info);

    const ScanModeMenu without(false, {});
    EXPECT_EQ(without.entries().front().mode, ScanMode::hybrid);
    EXPECT_EQ(without.entries().size(), 5u);

    QMenu menu;
    withInventory.fill(menu);
    const auto actions = menu.actions();
    ASSERT_EQ(actions.size(), 7);
    actions[0]->trigger();
    actions[5]->trigger();
    actions[6]->menu()->actions()[1]->trigger();
    EXPECT_THAT(chosen, ElementsAre(ScanMode::inventory, ScanMode::aax, ScanMode::texts));
}

} // namespace
} // namespace qel::test
