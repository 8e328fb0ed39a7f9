// The settings panel as widgets: switching tabs, one control per tab writing its setting, the tab
// bar giving way as the panel narrows, and screenshots of every tab in both schemes.

#include "../Store/StoreFixture.h"
#include "Orrelin/PreferencesView/GeneralSettings.h"
#include "Orrelin/PreferencesView/PreferencesView.h"
#include "Orrelin/PreferencesView/ScansSettings.h"
#include "Orrelin/PreferencesView/SettingsTabBar.h"
#include "Orrelin/StyleKit/PendingFeatureNote.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/SettingsForm.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "Orrelin/Updates/DirectUpdateSettings.h"
#include "Orrelin/Updates/DirectUpdater.h"
#include "support/SimulatedSoftwareUpdater.h"
#include "support/SimulatedSystemAppearance.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

class PreferencesViewTest : public StoreTest {
protected:
    PreferencesViewTest() {
        styleKitApplication();
        userDefaults().remove(StudioAppearance::key);
        open();
    }

    SettingsBindings bindings() {
        return {{[this] { return tab; }, [this](const SettingsTab& v) { tab = v; }},
                {[this] { return daw; }, [this](const std::optional<DAWTarget>& v) { daw = v; }},
                {[this] { return step; }, [this](const int& v) { step = v; }},
                [this] { ++backToLibrary; }};
    }

    std::unique_ptr<PreferencesView> makeView(bool withParts = true) {
        PreferencesParts parts;
        if (withParts)
            addParts(parts);
        auto view = std::make_unique<PreferencesView>(
            *store, bindings(),
            GeneralSettingsServices{
                {}, [] { return std::set<DAWTarget>{}; }, [](const std::filesystem::path&) {}, {}},
            &updater, parts);
        view->resize(860, 700);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }

    void addParts(PreferencesParts& parts) {
        parts.connectionView = [this](const SettingsBindings& given) {
            guideBindings = given;
            auto* guide = new QLabel(QStringLiteral("guide"));
            guide->setObjectName(QStringLiteral("guide"));
            return guide;
        };
        parts.quickDeckPreferences = [] {
            auto* quick = new QLabel(QStringLiteral("quick"));
            quick->setObjectName(QStringLiteral("quick"));
            return quick;
        };
    }

    static void clickTab(PreferencesView& view, SettingsTab tab) {
        const auto rects = view.tabBar()->buttonRects();
        ASSERT_EQ(rects.size(), 5u);
        const QPointF point = rects[static_cast<std::size_t>(tab)].center();
        QMouseEvent press(QEvent::MouseButtonPress, point, view.tabBar()->mapToGlobal(point), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.tabBar(), &press);
        QCoreApplication::processEvents();
    }

    template <typename W> static W* find(PreferencesView& view, const QString& text) {
        for (auto* widget : view.content()->findChildren<W*>())
            if (widget->text() == text)
                return widget;
        return nullptr;
    }

    SettingsTab tab = SettingsTab::general;
    std::optional<DAWTarget> daw;
    int step = 0;
    int backToLibrary = 0;
    std::optional<SettingsBindings> guideBindings;
    SimulatedSoftwareUpdater framework{clock};
    DirectUpdater updater{framework, clock};
};

TEST_F(PreferencesViewTest, EveryTabShowsItsContentAndItsControlWritesItsSetting) {
    auto view = makeView();
    ASSERT_EQ(view->shownTab(), SettingsTab::general);

    auto* system = find<SettingsSwitch>(*view, GeneralSettings::Texts::systemComponents);
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->isChecked());
    system->click();
    EXPECT_EQ(settings.value("showSystemComponents").toString(), "true");

    clickTab(*view, SettingsTab::setup);
    EXPECT_EQ(tab, SettingsTab::setup);
    // The guide fills the area itself: no form, no scrolling of its own.
    EXPECT_EQ(qobject_cast<QScrollArea*>(view->content()), nullptr);
    EXPECT_NE(view->content()->findChild<QLabel*>(QStringLiteral("guide")), nullptr);
    ASSERT_TRUE(guideBindings);
    guideBindings->step.set(2);
    guideBindings->daw.set(DAWTarget::reaper);
    guideBindings->openLibrary();
    EXPECT_EQ(step, 2);
    EXPECT_EQ(daw, DAWTarget::reaper);
    EXPECT_EQ(backToLibrary, 1);

    clickTab(*view, SettingsTab::quick);
    EXPECT_NE(view->content()->findChild<QLabel*>(QStringLiteral("quick")), nullptr);

    clickTab(*view, SettingsTab::scans);
    auto* overview = find<SettingsSwitch>(*view, ScansSettings::Texts::productOverview);
    ASSERT_NE(overview, nullptr);
    EXPECT_TRUE(overview->isChecked());
    overview->click();
    EXPECT_EQ(settings.value("automaticProductOverview").toString(), "false");

    clickTab(*view, SettingsTab::updates);
    auto* automatic =
        find<SettingsSwitch>(*view, QString::fromUtf8(DirectUpdateSettings::automaticChecksTitle));
    ASSERT_NE(automatic, nullptr);
    const bool before = automatic->isChecked();
    automatic->click();
    ASSERT_FALSE(framework.storedAutomaticChecks().empty());
    EXPECT_EQ(framework.storedAutomaticChecks().back(), !before);
}

TEST_F(PreferencesViewTest, NarrowingDropsTheSymbolsFirstThenShowsThePicker) {
    auto view = makeView();
    auto* bar = view->tabBar();
    const int symbolRow = bar->sizeHint().width();
    view->resize(symbolRow, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->currentBar(), PreferencesViewModel::TabBar::symbolRow);

    view->resize(symbolRow - 1, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->currentBar(), PreferencesViewModel::TabBar::textRow);
    EXPECT_FALSE(bar->picker()->isVisible());

    view->resize(220, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->currentBar(), PreferencesViewModel::TabBar::picker);
    EXPECT_TRUE(bar->buttonRects().empty());
    ASSERT_TRUE(bar->picker()->isVisible());
    EXPECT_EQ(bar->picker()->count(), 5);
    EXPECT_EQ(bar->picker()->itemText(3), "Scans & Bilder");
    bar->picker()->setCurrentIndex(3);
    emit bar->picker()->activated(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(tab, SettingsTab::scans);
    EXPECT_EQ(view->shownTab(), SettingsTab::scans);
}

TEST_F(PreferencesViewTest, ANewTabStartsAtItsTopAndOutsideChangesAreShown) {
    auto view = makeView();
    view->resize(860, 260);
    QCoreApplication::processEvents();
    auto* general = qobject_cast<QScrollArea*>(view->content());
    ASSERT_NE(general, nullptr);
    general->verticalScrollBar()->setValue(general->verticalScrollBar()->maximum());
    ASSERT_GT(general->verticalScrollBar()->value(), 0);

    clickTab(*view, SettingsTab::scans);
    auto* scans = qobject_cast<QScrollArea*>(view->content());
    ASSERT_NE(scans, nullptr);
    EXPECT_NE(scans, general);
    EXPECT_EQ(scans->verticalScrollBar()->value(), 0);

    tab = SettingsTab::general;
    view->syncTab();
    EXPECT_EQ(view->shownTab(), SettingsTab::general);
    EXPECT_EQ(view->tabBar()->picker()->currentIndex(), 0);
}

TEST_F(PreferencesViewTest, ScansTabFollowsTheStore) {
    tab = SettingsTab::scans;
    auto view = makeView();
    auto* setUp = find<QPushButton>(*view, ScansSettings::Texts::setUp);
    auto* setUpAgain = find<QPushButton>(*view, ScansSettings::Texts::setUpAgain);
    auto* gallery = find<QLabel>(*view, ScansSettings::Texts::galleryCaption);
    ASSERT_TRUE(setUp && setUpAgain && gallery);
    EXPECT_TRUE(setUp->isVisible());
    EXPECT_FALSE(setUpAgain->isVisible());

    store->scans().setScanIssues({"Der Ordner /Library/Audio/Plug-Ins/VST3 ist nicht lesbar."});
    QCoreApplication::processEvents();
    EXPECT_FALSE(setUp->isVisible());
    EXPECT_TRUE(setUpAgain->isVisible());
    EXPECT_NE(find<QLabel>(*view, "Der Ordner /Library/Audio/Plug-Ins/VST3 ist nicht lesbar."), nullptr);
    store->scans().setScanning(true);
    EXPECT_FALSE(setUpAgain->isEnabled());

    auto* replace = find<SettingsSwitch>(*view, ScansSettings::Texts::replaceWebArtwork);
    ASSERT_NE(replace, nullptr);
    replace->click();
    EXPECT_FALSE(gallery->isVisible());
    replace->click();
    EXPECT_TRUE(gallery->isVisible());
}

class PreferencesScreenshots : public PreferencesViewTest,
                               public ::testing::WithParamInterface<ColorScheme> {};

TEST_P(PreferencesScreenshots, EveryTab) {
    SimulatedSystemAppearance desktop(GetParam());
    store->scans().setScanIssues({"Der Ordner /Library/Audio/Plug-Ins/VST ist nicht lesbar."});
    store->hosts().setInstalledDAWs({DAWTarget::reaper});
    const char* scheme = GetParam() == ColorScheme::dark ? "dark" : "light";
    for (auto each : allSettingsTabs) {
        tab = each;
        // Without the test's stand-ins: the guide and Quick Deck tabs as the application has them.
        auto view = makeView(false);
        StudioAppearance::apply(view.get(), desktop);
        view->setAutoFillBackground(true);
        view->resize(760, 980);
        QCoreApplication::processEvents();
        const QString file =
            screenshotFolder() +
            QStringLiteral("/settings-%1-%2.png").arg(static_cast<int>(each)).arg(QString::fromUtf8(scheme));
        // Each built tab's headings and rows; the guide and Quick Deck tabs their line of what comes.
        static const QStringList shown[] = {
            {QString::fromUtf8("Darstellung"), QString::fromUtf8("Tresor"),
             QString::fromUtf8("Sperren nach Inaktivität")},
            {PendingFeatureNote::setupGuide()},
            {PendingFeatureNote::quickDeckSettings()},
            {QString::fromUtf8("Scan-Hinweise"), QString::fromUtf8("Automatische Scans"),
             QString::fromUtf8("Bilder und Hersteller")},
            {QString::fromUtf8("Softwareupdates"), QString::fromUtf8("Nach Updates suchen …")}};
        EXPECT_TRUE(saveScreenshot(view, file, shown[static_cast<int>(each)])) << file.toStdString();
    }
    // The narrow bar with the picker.
    tab = SettingsTab::general;
    auto view = makeView();
    StudioAppearance::apply(view.get(), desktop);
    view->setAutoFillBackground(true);
    view->resize(300, 400);
    QCoreApplication::processEvents();
    EXPECT_TRUE(saveScreenshot(
        view, screenshotFolder() + QStringLiteral("/settings-narrow-%1.png").arg(QString::fromUtf8(scheme)),
        {QString::fromUtf8("App-Sprache"), QString::fromUtf8("5 Min."),
         QString::fromUtf8("Sperren nach Inaktivität")}));
}

INSTANTIATE_TEST_SUITE_P(Schemes, PreferencesScreenshots,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark), [](const auto& testInfo) {
                             return testInfo.param == ColorScheme::dark ? "dark" : "light";
                         });

} // namespace

TEST_F(PreferencesViewTest, TabsWhoseViewsAreNotBuiltSayWhatWillBeThere) {
    auto view = makeView(false);
    for (const SettingsTab shown : {SettingsTab::quick, SettingsTab::setup}) {
        clickTab(*view, shown);
        auto* note = view->content()->findChild<PendingFeatureNote*>();
        ASSERT_NE(note, nullptr) << static_cast<int>(shown);
        EXPECT_TRUE(note->isVisible());
        EXPECT_TRUE(note->text().startsWith(QStringLiteral("Hier erschein"))) << note->text().toStdString();
    }
}
