// Screenshots for review of the scan setup sheet, the progress header and the deferred plug-ins
// sheet, light and dark; each shows its key texts whole.

#include "Orrelin/ScanSetupView/DeferredPluginsView.h"
#include "Orrelin/ScanSetupView/ScanProgressHeader.h"
#include "Orrelin/ScanSetupView/ScanSetupFixture.h"
#include "Orrelin/ScanSetupView/ScanSetupView.h"
#include "Orrelin/StyleKit/InlineSection.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "support/SimulatedSystemAppearance.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <map>

namespace qel::test {
namespace {

// Each test runs once per colour scheme; GetParam() gives the scheme of the current run.
class ScanSetupScreenshot : public ScanSetupTest, public ::testing::WithParamInterface<ColorScheme> {
protected:
    // Puts the scheme into the name, so the two runs don't overwrite each other: "scan-setup-web"
    // becomes "scan-setup-web-dark.png" in the dark run.
    QString file(const QString& name) const {
        return screenshotFolder() +
               QStringLiteral("/%1-%2.png").arg(name, GetParam() == ColorScheme::dark ? "dark" : "light");
    }
    // Shows the widget and lets its layout settle before the picture is taken. Widgets dropped
    // with deleteLater() are not removed by processEvents() here, so their deletion is forced;
    // otherwise replaced rows could still be in the picture.
    void save(QWidget& widget, const QString& name, const QStringList& texts) {
        widget.show();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(saveScreenshot(widget, file(name), texts)) << file(name).toStdString();
    }
};

// The lowest edge of the sheet's shown content, in the sheet's coordinates.
int contentBottom(ScanSetupView& view) {
    // Stays 0 when no direct child is visible. Hidden children are skipped because they keep a
    // geometry that would push the edge down.
    int bottom = 0;
    for (QWidget* child : view.content()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            bottom = std::max(bottom, child->mapTo(&view, QPoint(0, child->height())).y());
    return bottom;
}

// Matches the whole text and passes over hidden labels. The null result lets a caller use the
// lookup itself as the condition for further checks.
QLabel* labelWith(QWidget& root, const QString& text) {
    for (QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisible() && label->text() == text)
            return label;
    return nullptr;
}

TEST_P(ScanSetupScreenshot, FitsEachModeAndOffersItsChoicesAsRadioButtons) {
    Store& s = openScanned();
    // Removes a stored appearance choice, so that the simulated desktop decides the colours.
    userDefaults().remove(StudioAppearance::key);
    // Declared before the sheets, which keep its address, and therefore destroyed after them.
    SimulatedSystemAppearance desktop(GetParam());
    s.hosts().setInstalledDAWs({DAWTarget::logic, DAWTarget::reaper});
    const QString question = QString::fromUtf8("Wie wird der Marktwert berechnet?");
    const QString skip = QString::fromUtf8("Unbeaufsichtigt · Dialoge überspringen");
    const QString wait = QString::fromUtf8("Ich bin dabei · bis zu 10 Minuten warten");
    // Deferred plug-ins add their toggle: the capture modes at their fullest.
    s.deferred().setDeferredPlugins({DeferredPlugin::make(alpha, "Lizenzdialog nicht bestätigt", clock),
                                     DeferredPlugin::make(beta, "Fenster leer", clock)});
    // Every mode, with the texts that must show whole.
    const std::map<ScanMode, QStringList> texts = {
        {ScanMode::inventory,
         {QString::fromUtf8(
              "Nur Dateien, Logic-Inhalte und registrierte Apple-AUs erfassen. Öffnet keine Plugins."),
          QString::fromUtf8("Inventar aktualisieren")}},
        {ScanMode::hybrid, {skip, wait, QString::fromUtf8("Vorhandene Bilder")}},
        {ScanMode::plugins, {skip, wait, QString::fromUtf8("Lizenz- und Anmeldedialoge")}},
        {ScanMode::prices, {question, QString::fromUtf8("Recherche starten")}},
        {ScanMode::texts, {QString::fromUtf8("Ohne Plugin-Fenster und Lizenzabfragen")}},
    };
    // Runs through all modes, not just those in the map. A mode without an entry is saved with an
    // empty text list but still goes through the layout checks below.
    for (ScanMode mode : allScanModes) {
        const QString name = QStringLiteral("scan-setup-fit-") + QString::fromStdString(rawValue(mode));
        SCOPED_TRACE(name.toStdString());
        ScanSetupView sheet(s, {ScanOptions(mode), false, std::nullopt, false}, {}, &desktop);
        // The lookup is guarded because at() throws for a mode that has no entry.
        save(sheet, name, texts.contains(mode) ? texts.at(mode) : QStringList());
        const auto* start = sheet.startButton();
        // Distance from the lowest visible content edge to the top of the button, both in sheet
        // coordinates. With content ending at 380 and the button starting at 392 the gap is 12.
        // One pixel more than the regular spacing is accepted for rounding.
        const int gap = start->mapTo(&sheet, QPoint(0, 0)).y() - contentBottom(sheet);
        EXPECT_LE(gap, ScanSetup::spacing + 1) << "empty room above the button";
        // Without a known screen height there is no limit, and the largest widget size Qt allows
        // takes its place, so the check then passes for every sheet.
        EXPECT_LE(sheet.height(),
                  ScanSetup::maximumHeight(ScanSetupView::visibleScreenHeight()).value_or(QWIDGETSIZE_MAX));
        // A scroll area puts its widget into a viewport, so the area itself is two parents up from
        // the content.
        auto* scroll = qobject_cast<QScrollArea*>(sheet.content()->parentWidget()->parentWidget());
        ASSERT_NE(scroll, nullptr);
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << "a scroll bar for content that fits";

        // Modes without the market value question skip this block. Where the question is shown,
        // its answer has to be there too.
        if (QLabel* heading = labelWith(sheet, question)) {
            QLabel* answer =
                labelWith(sheet, QString::fromUtf8("Mitgelieferte Logic-Effekte, Apple-AUs und erkannte "
                                                   "Pro-Tools-Standardplugins zählen nicht einzeln "
                                                   "zum Marktwert."));
            ASSERT_NE(answer, nullptr);
            // Top of the answer minus bottom of the question: zero means they touch and a negative
            // value means they overlap. Six pixels beyond the section spacing are tolerated.
            const int below = answer->mapTo(&sheet, QPoint(0, 0)).y() -
                              heading->mapTo(&sheet, QPoint(0, heading->height())).y();
            EXPECT_GE(below, 0);
            EXPECT_LE(below, InlineSection::spacing + 6) << "gap below the question";
            // The question's label holds one line, not a blank block.
            EXPECT_LE(heading->height(), QFontMetrics(heading->font()).height() + 2);
        }

        const auto radios = sheet.content()->findChildren<QRadioButton*>();
        // Checked before the early continue below, so it holds for every mode, including those
        // without radio buttons.
        for (QCheckBox* box : sheet.content()->findChildren<QCheckBox*>())
            EXPECT_TRUE(box->text() != skip && box->text() != wait) << "an exclusive choice as a check box";
        // Only these two modes offer the choice between skipping dialogs and waiting for them.
        if (mode != ScanMode::hybrid && mode != ScanMode::plugins) {
            EXPECT_TRUE(radios.isEmpty());
            continue;
        }
        // Has to stop the test on a mismatch, because the next lines index both buttons.
        ASSERT_EQ(radios.size(), 2);
        EXPECT_EQ(radios[0]->text(), skip);
        EXPECT_EQ(radios[1]->text(), wait);
        ASSERT_NE(radios[0]->group(), nullptr);
        EXPECT_TRUE(radios[0]->group()->exclusive());
        // One shared exclusive group is what makes picking one button release the other.
        EXPECT_EQ(radios[0]->group(), radios[1]->group());
    }
}

TEST_P(ScanSetupScreenshot, SavesTheSheetsAndTheHeader) {
    Store& s = openScanned();
    userDefaults().remove(StudioAppearance::key);
    SimulatedSystemAppearance desktop(GetParam());
    s.hosts().setInstalledDAWs({DAWTarget::proTools, DAWTarget::logic, DAWTarget::reaper});
    s.deferred().setDeferredPlugins(
        {DeferredPlugin::make(alpha, "Lizenzdialog nicht bestätigt", clock),
         DeferredPlugin::make(beta, "Das Plugin-Fenster blieb nach 30 Sekunden leer.", clock)});

    {
        // Each sheet lives in a block of its own, so it is gone before the next one is built on
        // the same store.
        ScanSetupView first(s, ScanSetup::firstRunInput(s), {}, &desktop);
        save(first, "scan-setup-first-run",
             {QString::fromUtf8("Plugin-Sammlung einrichten"),
              QString::fromUtf8("Lizenz- und Anmeldedialoge"), QString::fromUtf8("Vorhandene Bilder")});
    }
    {
        // The two hits are offered but not set in the options, so the toggle appears with its
        // count, "(2)", and is left off.
        ScanSetupView hits(
            s, {ScanOptions(ScanMode::plugins), false, std::vector<std::string>{alpha.id, beta.id}, false},
            {}, &desktop);
        hits.setup().setLicenseInteraction(LicenseInteraction::wait);
        save(hits, "scan-setup-plugins",
             {QString::fromUtf8("Scan einrichten"), QString::fromUtf8("Nur aktuelle Treffer (2)"),
              QString::fromUtf8("Ich bin dabei · bis zu 10 Minuten warten")});
    }
    {
        ScanOptions options(ScanMode::aax);
        options.pluginIDs = std::vector<std::string>{alpha.id};
        ProToolsScanSetup proTools;
        // Returns a fixed path without copying anything, so the picture shows the same file name
        // in every run.
        proTools.prepareScratch = [](const std::filesystem::path&) {
            return ProToolsCaptureScratch{"/tmp/QEL AAX 3f2a/QEL AAX 3f2a.ptx"};
        };
        ScanSetupView aax(s, {options, false, options.pluginIDs, true}, proTools, &desktop);
        aax.setup().finishSessionPanel(home / "Mix.ptx");
        save(aax, "scan-setup-aax",
             {QString::fromUtf8("Separate Pro-Tools-Testsession erforderlich"),
              QString::fromUtf8("QEL AAX 3f2a.ptx"), QString::fromUtf8("Aufnahme starten")});
    }
    for (const ScanMode mode : {ScanMode::inventory, ScanMode::hybrid}) {
        ScanSetupView sheet(s, {ScanOptions(mode), false, std::nullopt, false}, {}, &desktop);
        save(sheet, mode == ScanMode::inventory ? "scan-setup-inventory" : "scan-setup-hybrid",
             {QString::fromUtf8("Scan einrichten")});
    }
    {
        ScanSetupView web(s, {ScanOptions(ScanMode::web), false, std::nullopt, false}, {}, &desktop);
        save(web, "scan-setup-web",
             {QString::fromUtf8("Ohne Plugin-Fenster und Lizenzabfragen"),
              QString::fromUtf8("Recherche starten"), QString::fromUtf8("Abbrechen")});
    }

    AUCaptureBatchReport report;
    report.mode = ScanMode::hybrid;
    report.total = 80;
    // Indexes 0 to 8 are saved and 9 to 11 failed. The header must read "12 / 80", so failed
    // entries count as done as well.
    for (int i = 0; i < 12; ++i)
        report.entries.push_back(
            AUBatchEntry(Plugin{}, i < 9 ? AUBatchState::saved : AUBatchState::failed, "", {}, {}));
    s.captures().setAUBatchRunning(true);
    s.captures().setAUBatchCurrent("FabFilter Pro-Q 3");
    s.captures().setAUBatchReport(report);
    // The header is embedded in a plain widget of fixed width. The height of 10 is a placeholder
    // until the layout knows its content.
    QWidget strip;
    strip.resize(760, 10);
    auto* column = new QVBoxLayout(&strip);
    column->setContentsMargins(0, 0, 0, 0);
    // Adding the header to the layout makes the strip its parent, which then deletes it.
    column->addWidget(new ScanProgressHeaderView(s));
    StudioAppearance::apply(&strip, desktop);
    strip.adjustSize();
    // adjustSize() may change the width too, so the width is set again together with the height
    // the layout asks for.
    strip.resize(760, strip.sizeHint().height());
    save(strip, "scan-progress-header",
         {QString::fromUtf8("12 / 80"), QString::fromUtf8("Plugin-Bilder ergänzen"),
          QString::fromUtf8("FabFilter Pro-Q 3")});

    // The strip from the last picture is used again: the header has to move from the batch to the
    // running scan by itself, and the events are processed so that queued updates arrive before
    // the next picture.
    s.captures().setAUBatchRunning(false);
    s.scans().setScanning(true);
    s.scans().setScanProgress("Plugins werden gesucht … 214 gefunden");
    s.scans().setCanStopAfterInventory(true);
    QCoreApplication::processEvents();
    save(strip, "scan-progress-header-scan", {QString::fromUtf8("Plugins werden gesucht … 214 gefunden")});
    // Ends the scan state before the next sheet is built on the same store.
    s.scans().setScanning(false);
    s.scans().setCanStopAfterInventory(false);

    // Lists the two plug-ins set as deferred at the start of this test.
    DeferredPluginsView deferred(
        s, [] {}, &desktop);
    save(deferred, "deferred-plugins",
         {QString::fromUtf8("Zurückgestellte Plugins"), QString::fromUtf8("Aufnahmen nachholen …")});
}

// Turns the parameter into the readable test name suffix "light" or "dark" instead of an index.
INSTANTIATE_TEST_SUITE_P(Schemes, ScanSetupScreenshot,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark), [](const auto& testInfo) {
                             return std::string(testInfo.param == ColorScheme::dark ? "dark" : "light");
                         });

} // namespace
} // namespace qel::test
