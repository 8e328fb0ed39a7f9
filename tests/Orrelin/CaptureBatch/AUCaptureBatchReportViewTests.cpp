// The report sheet of the capture batch: its header lines, the filter and the delayed search, the
// rows that can open their plug-in, the copy of the whole report, and a screenshot for review.

#include "Orrelin/CaptureBatch/AUCaptureBatchReportView.h"
#include "Orrelin/CaptureBatch/BatchFixture.h"
#include "Orrelin/MainWindow/Cards/CardsFixture.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "Orrelin/Support/Pasteboard.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <gtest/gtest.h>

namespace qel::test {
namespace {

class ReportSheetTest : public BatchTest {
protected:
    Store& openWithReport(bool finished = true) {
        Store& s = open();
        const Plugin verb = named("Bright Verb");
        const Plugin tape = named("Tape Hang", "Retro Labs");
        s.document().setLibrary(libraryWith({verb, tape}));
        const std::string file = storedPicture("verb.png");
        PluginDetails details;
        details.addImage(PluginImage(file, "Automatische lokale AU-Interface-Aufnahme · 28.12.26"));
        s.document().update(verb.id, details);

        AUCaptureBatchReport report(4, Date::fromSecondsSince1970(1'798'444'800)); // 28 Dec 2026, 08:00 UTC
        report.mode = ScanMode::aax;
        report.cancelled = true;
        report.stopReason = "Pro Tools wurde beendet.";
        report.entries.emplace_back(verb, AUBatchState::saved,
                                    "Produktbild lokal gespeichert und dem Plugin zugeordnet.", file,
                                    std::nullopt);
        report.entries.emplace_back(tape, AUBatchState::deferred, "Interface-Aufnahme: Zeitlimit erreicht.",
                                    std::nullopt, std::nullopt);
        report.entries.emplace_back(named("Gone Gate"), AUBatchState::noMatch, "AU oder VST3 fehlt.",
                                    std::nullopt, std::nullopt);
        if (finished)
            report.completedAt = Date::fromSecondsSince1970(1'798'445'000);
        s.captures().setAUBatchReport(report);
        s.deferred().rememberDeferred(tape, "Zeitlimit");
        return s;
    }
    std::unique_ptr<AUCaptureBatchReportView> sheet(Store& s) {
        auto view = std::make_unique<AUCaptureBatchReportView>(
            s, scheduler, pasteboard, [this](const std::string& id) { opened.push_back(id); }, nullptr,
            nullptr, QLocale(QLocale::German, QLocale::Switzerland));
        return view;
    }

    MemoryPasteboard pasteboard;
    std::vector<std::string> opened;
};

TEST_F(ReportSheetTest, TheHeaderTellsTheRunsFactsAndWarnings) {
    Store& s = openWithReport(false);
    auto view = sheet(s);
    const auto header = view->model().header();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->modeLine, title(ScanMode::aax) + " · 0 Aufnahmeversuche");
    EXPECT_TRUE(header->caption.starts_with("Abgebrochen · 3 von 4 Einträgen bearbeitet · "))
        << header->caption;
    EXPECT_EQ(header->stopReason, "Pro Tools wurde beendet.");
    // Not finished and no run under way: the earlier run was cut short.
    EXPECT_TRUE(header->unfinished);
    s.captures().setAUBatchRunning(true);
    EXPECT_FALSE(view->model().header()->unfinished);
    EXPECT_EQ(view->model().deferredNote(),
              "1 Aufnahmen vorgemerkt. Du findest sie unter «Scannen → Zurückgestellte Plugins».");

    s.captures().setAUBatchReport(std::nullopt);
    EXPECT_FALSE(view->model().header());
    EXPECT_TRUE(view->model().entries().empty());
    EXPECT_FALSE(view->emptyLabel()->isHidden());
    EXPECT_FALSE(view->copyButton()->isEnabled());
}

TEST_F(ReportSheetTest, TheSearchWaitsForTheLastKeystrokeAndTheFilterNarrowsTheRows) {
    Store& s = openWithReport();
    auto view = sheet(s);
    EXPECT_EQ(view->model().entries().size(), 3u);
    for (const char* typed : {"r", "re", "ret", "retro"}) {
        view->searchField()->setText(QString::fromUtf8(typed));
        scheduler.advance(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(view->model().entries().size(), 3u); // not yet: 160 ms after the last letter
    scheduler.advance(std::chrono::milliseconds(60));
    ASSERT_EQ(view->model().entries().size(), 1u);
    EXPECT_EQ(view->model().entries()[0].name, "Tape Hang"); // by its maker, in any case
    view->searchField()->clear();                            // "Suche leeren": at once
    EXPECT_EQ(view->model().entries().size(), 3u);

    view->model().setFilter("noMatch");
    EXPECT_EQ(view->model().selectedFilterText(), "Noch ohne Bild");
    view->searchField()->setText(QStringLiteral("Bright"));
    scheduler.advance(std::chrono::milliseconds(160));
    EXPECT_TRUE(view->model().entries().empty());
    EXPECT_FALSE(view->emptyLabel()->isHidden());
    view->model().copyReport(); // the whole report, whatever is shown
    ASSERT_TRUE(pasteboard.text);
    EXPECT_EQ(*pasteboard.text,
              s.captures().auBatchReport()->summary() +
                  "\nAcme · Bright Verb: Gespeichert · Produktbild lokal gespeichert und dem "
                  "Plugin zugeordnet.\nRetro Labs · Tape Hang: " +
                  title(AUBatchState::deferred) + " · Interface-Aufnahme: Zeitlimit erreicht." +
                  "\nAcme · Gone Gate: " + title(AUBatchState::noMatch) + " · AU oder VST3 fehlt.");
    EXPECT_EQ(view->copyButton()->text(), QStringLiteral("Bericht kopiert"));
    EXPECT_EQ(sheet(s)->copyButton()->text(), QStringLiteral("Gesamten Bericht kopieren"));
    pasteboard.refuses = true;
    view->model().copyReport();
    EXPECT_EQ(view->copyButton()->text(), QStringLiteral("Gesamten Bericht kopieren"));
}

TEST_F(ReportSheetTest, OnlyPluginsStillInTheLibraryOpenAndTheSheetClosesFirst) {
    Store& s = openWithReport();
    auto view = sheet(s);
    const auto entries = view->model().entries();
    EXPECT_TRUE(view->model().canOpen(entries[0].id));
    EXPECT_FALSE(view->model().canOpen(entries[2].id));
    view->show();
    view->model().open(entries[2].id);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(view->isVisible());
    view->model().open(entries[0].id);
    EXPECT_EQ(opened, std::vector<std::string>{entries[0].id});
    EXPECT_FALSE(view->isVisible());
    // The saved row's own capture is its picture.
    EXPECT_FALSE(view->model().thumbnail(entries[0]).isNull());
    EXPECT_TRUE(view->model().thumbnail(entries[1]).isNull());
}

TEST_F(ReportSheetTest, AScreenshotShowsTheKeyTexts) {
    Store& s = openWithReport(false);
    auto view = sheet(s);
    view->resize(1000, 680);
    view->show();
    QCoreApplication::processEvents();
    const QStringList visible = view->visibleTexts();
    for (const char* text :
         {"Plugin-Aufnahmen", "Schliessen", "Pro Tools wurde beendet.",
          "Der vorherige Lauf wurde nicht abgeschlossen. Ein neuer Lauf prüft die noch fehlenden "
          "Bilder erneut.",
          "Die Bilder bleiben lokal. Prüfe die Vorschauen auf eingeblendete Lizenzhinweise.", "Bright Verb",
          "Tape Hang", "Interface-Aufnahme: Zeitlimit erreicht.", "Gesamten Bericht kopieren"})
        EXPECT_TRUE(visible.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(saveScreenshot(
        *view, screenshotFolder() + QStringLiteral("/capture-batch-report.png"),
        {QStringLiteral("Plugin-Aufnahmen"), QString::fromStdString(view->model().header()->summary),
         QStringLiteral("Pro Tools wurde beendet."), QStringLiteral("Gesamten Bericht kopieren")}));
    EXPECT_EQ(view->listView()->model()->rowCount(), 3);
}

} // namespace
} // namespace qel::test
