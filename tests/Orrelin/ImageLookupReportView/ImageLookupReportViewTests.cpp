// The sheet of the last maker image lookup over a real store: filter, search, copy, opening a
// plug-in, and its picture light and dark with the key texts whole.

#include "Orrelin/Capture/CaptureTesting.h"
#include "Orrelin/ImageLookupReportView/ImageLookupReportView.h"
#include "Orrelin/MainWindow/Cards/CardsFixture.h"
#include "Orrelin/Store/BundleArtwork.h"
#include "Orrelin/Store/Research.h"
#include "Orrelin/Store/StoreFixture.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Web/ProductPage.h"
#include "support/LocalPageServer.h"
#include "support/SimulatedSystemAppearance.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace qel::test {
namespace {

using Names = std::vector<std::string>;

// Each test fills a store, builds the sheet on it, then checks both the widgets and what left the
// sheet through the pasteboard and the two logs. The callbacks given to the sheet capture this
// fixture, so a sheet has to be gone before the fixture is; the tests keep it in a local
// unique_ptr.
class ImageLookupReportViewTest : public StoreTest {
protected:
    Plugin verb = makePlugin("Room Verb", "Acme");
    // The accented maker name lets the search cases tell "óscar" from "oscar".
    Plugin comp = makePlugin("Bus Comp", "Óscar Audio");
    // Stays out of the library that openWithReport sets up, so its report entry refers to a
    // plug-in that can't be opened.
    Plugin gone = makePlugin("Old Delay", "Acme");
    MemoryPasteboard pasteboard;
    std::vector<std::string> opened;
    // One log for two sources, the sheet's finished signal and the open callback, so that their
    // order can be compared.
    std::vector<std::string> events;

    // Has to run before sheet() in tests that expect entries from the start. The argument goes
    // into the report unchanged: true puts "Abgebrochen" in front of the caption, while false and
    // nullopt leave it starting without that word.
    Store& openWithReport(std::optional<bool> cancelled = std::nullopt) {
        Store& s = open();
        s.document().setLibrary(libraryWith({verb, comp}));
        // The total of 40 is independent of the number of entries, hence "4 von 40" in the
        // caption. The instant falls on the 23rd in UTC at about half past four in the morning, so
        // a zone five hours behind would already show the 22nd.
        ImageLookupReport report =
            ImageLookupReport::started(Date::fromSecondsSince1970(1'798'000'000), 40, true);
        report.cancelled = cancelled;
        // One entry each for saved, failed, noMatch and review gives the summary counts 1, 1, 0,
        // 1, 1. The same plug-in occurs twice, so rows stand for entries and not for plug-ins. The
        // second entry has no source and the third one a source that isn't https, which the link
        // checks rely on.
        report.entries = {
            {verb, ImageLookupState::saved, "Bild gespeichert.", "https://www.acme.example/verb.png"},
            {comp, ImageLookupState::failed, "Recherche fehlgeschlagen."},
            {gone, ImageLookupState::noMatch, "Keine passenden Produktdaten gefunden.",
             "ftp://acme.example/x"},
            {comp, ImageLookupState::review, "2 Vorschläge unter Wert & Bilder.",
             "https://www.oscar.example/c"},
        };
        s.research().setImageLookupReport(report);
        return s;
    }

    // Locale and time zone are fixed so that the caption's date doesn't depend on the machine.
    // Tests that don't care about light or dark leave the appearance null.
    std::unique_ptr<ImageLookupReportView> sheet(Store& s, platform::SystemAppearance* appearance = nullptr) {
        auto view = std::make_unique<ImageLookupReportView>(
            s, pasteboard,
            [this](const std::string& id) {
                events.push_back("open");
                opened.push_back(id);
            },
            appearance, nullptr, QLocale(QLocale::German, QLocale::Germany), QTimeZone::utc());
        QObject::connect(view.get(), &QDialog::finished, [this](int) { events.push_back("closed"); });
        return view;
    }

    // Joins name and state, because the name alone can't tell the two "Bus Comp" entries apart.
    // The order is that of the model, so a comparison also checks the sorting.
    static Names names(ImageLookupReportView& view) {
        Names out;
        for (const ImageLookupEntry& entry : view.model().entries())
            out.push_back(entry.name + "/" + std::string(rawValue(entry.state)));
        return out;
    }
};

TEST_F(ImageLookupReportViewTest, FilterAndSearchTogetherKeepReportOrder) {
    Store& s = openWithReport();
    auto view = sheet(s);
    EXPECT_EQ(names(*view),
              (Names{"Room Verb/saved", "Bus Comp/failed", "Old Delay/noMatch", "Bus Comp/review"}));

    struct Case {
        const char* filter;
        QString query;
        Names expected;
    };
    // "ROOM" shows that case is ignored. "oscar" finds nothing although a source address contains
    // it, so the search doesn't look at sources. "comp" matches two entries and the review filter
    // drops the failed one, which shows that both conditions must hold.
    const Case cases[] = {
        {"failed", "", {"Bus Comp/failed"}},
        {"all", "ROOM", {"Room Verb/saved"}},
        {"all", QString::fromUtf8("óscar"), {"Bus Comp/failed", "Bus Comp/review"}}, // the maker alone
        {"all", "oscar", {}},                                                        // diacritics count
        {"review", "comp", {"Bus Comp/review"}},
        {"skipped", "", {}},
        {"all", "nothing like it", {}},
    };
    for (const Case& c : cases) {
        // The cases share one sheet, so both filter and query are set every time; otherwise a
        // value from the case before would still apply.
        view->setFilter(c.filter);
        view->searchField()->setText(c.query);
        EXPECT_EQ(names(*view), c.expected) << c.filter << " " << c.query.toStdString();
        // The model's entries were compared above; this checks that the row widgets followed them.
        EXPECT_EQ(view->rows().size(), qsizetype(c.expected.size()));
        // The sheet isn't shown in this test, so isVisible() would be false for every child.
        // isVisibleTo() asks whether the label would appear once the sheet does.
        EXPECT_EQ(view->emptyLabel()->isVisibleTo(view.get()), c.expected.empty());
        // The header always speaks of the whole report.
        EXPECT_TRUE(view->captionLabel()->text().startsWith("4 von 40 Plugins geprüft · "))
            << view->captionLabel()->text().toStdString();
    }
}

TEST_F(ImageLookupReportViewTest, CopyingTakesTheWholeReportWhateverIsShown) {
    Store& s = openWithReport();
    auto view = sheet(s);
    // Filter and query together leave one of the four entries, yet the copied text below has the
    // summary and four entry lines.
    view->setFilter("failed");
    view->searchField()->setText("Comp");
    EXPECT_EQ(view->copyButton()->text(), "Gesamten Bericht kopieren");
    view->copyButton()->click();
    // A line is maker, name, state title, detail and source. The separating space stays when there
    // is no source, so the failed line ends in a blank, and the last line has no line break after
    // it.
    EXPECT_EQ(
        pasteboard.text,
        "1 Bilder gespeichert · 1 zur Prüfung · 0 ohne Herstellerquelle · 1 ohne Treffer · 1 Fehler\n"
        "Acme · Room Verb: Bild gespeichert — Bild gespeichert. https://www.acme.example/verb.png\n"
        "Óscar Audio · Bus Comp: Fehler — Recherche fehlgeschlagen. \n"
        "Acme · Old Delay: Kein Bild gefunden — Keine passenden Produktdaten gefunden. ftp://acme.example/x\n"
        "Óscar Audio · Bus Comp: Bitte prüfen — 2 Vorschläge unter Wert & Bilder. "
        "https://www.oscar.example/c");
    EXPECT_EQ(view->copyButton()->text(), "Bericht kopiert");
}

TEST_F(ImageLookupReportViewTest, WithoutAReportNothingIsShownOrCopied) {
    Store& s = open();
    auto view = sheet(s);
    EXPECT_FALSE(view->summaryLabel()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->captionLabel()->isVisibleTo(view.get()));
    EXPECT_TRUE(view->emptyLabel()->isVisibleTo(view.get()));
    EXPECT_EQ(view->emptyLabel()->text(), "Keine Einträge für diese Auswahl.");
    // Filled beforehand so that overwriting it, even with an empty text, would be noticed.
    pasteboard.text = "kept";
    view->copyButton()->click();
    EXPECT_EQ(pasteboard.text, std::optional<std::string>("kept"));
    EXPECT_FALSE(view->model().copied);
}

TEST_F(ImageLookupReportViewTest, OpeningClosesTheSheetFirstAndNeedsAnActivePlugin) {
    Store& s = openWithReport();
    auto view = sheet(s);
    const auto rows = view->rows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(ImageLookupReportView::openButton(rows[0])->isEnabled());
    EXPECT_FALSE(ImageLookupReportView::openButton(rows[2])->isEnabled()) << "no longer in the library";
    // The second row is a failed entry: opening depends on the plug-in being in the library, not
    // on how its lookup ended.
    ImageLookupReportView::openButton(rows[1])->click();
    // The sheet must have finished before the callback runs; the reverse order would fail here.
    EXPECT_EQ(events, (Names{"closed", "open"}));
    EXPECT_EQ(opened, (Names{comp.id}));

    // Links only for public https sources.
    EXPECT_TRUE(ImageLookupReportViewModel::sourceLink(s.research().imageLookupReport()->entries[0]));
    // Entry 1 has no source at all, entry 2 has an ftp one; neither yields a link.
    EXPECT_FALSE(ImageLookupReportViewModel::sourceLink(s.research().imageLookupReport()->entries[1]));
    EXPECT_FALSE(ImageLookupReportViewModel::sourceLink(s.research().imageLookupReport()->entries[2]));
}

TEST_F(ImageLookupReportViewTest, EntriesOfARunningLookupAppearWhileTheSheetIsOpen) {
    Store& s = openWithReport(false);
    auto view = sheet(s);
    // Kept as a pointer to compare identity later: rebuilding the rows would give a different
    // widget even with equal texts.
    QWidget* first = view->rows().front();
    EXPECT_FALSE(view->captionLabel()->text().startsWith("Abgebrochen"));
    // A copy is changed and then set as a whole, so the sheet has to work out for itself that one
    // entry was added to the four it shows.
    auto report = *s.research().imageLookupReport();
    report.entries.emplace_back(verb, ImageLookupState::skipped, "Vorhandenes Bild beibehalten.");
    report.cancelled = true;
    s.research().setImageLookupReport(report);
    // No events are processed in between, so the rows must be up to date as soon as the report is
    // set.
    ASSERT_EQ(view->rows().size(), 5);
    EXPECT_EQ(view->rows().front(), first) << "the rows there were stay";
    EXPECT_TRUE(view->captionLabel()->text().startsWith("Abgebrochen · 5 von 40 Plugins geprüft · "));
}

class ImageLookupReportScreenshot : public ImageLookupReportViewTest,
                                    public ::testing::WithParamInterface<ColorScheme> {};

TEST_P(ImageLookupReportScreenshot, ShowsItsKeyTextsWhole) {
    Store& s = openWithReport(true);
    // A stored appearance choice could win over the simulated desktop, so it is cleared before the
    // sheet is built.
    userDefaults().remove(StudioAppearance::key);
    SimulatedSystemAppearance desktop(GetParam());
    auto view = sheet(s, &desktop);
    view->resize(960, 700);
    view->show();
    // Lets the pending show and layout events run before colours and texts are examined.
    QCoreApplication::processEvents();
    EXPECT_EQ(StudioAppearance::scheme(view.get()), GetParam());
    const QString file =
        screenshotFolder() +
        QStringLiteral("/image-lookup-report-%1.png").arg(GetParam() == ColorScheme::dark ? "dark" : "light");
    EXPECT_TRUE(saveScreenshot(
        *view, file,
        {"Herstellerrecherche", "Schliessen",
         "1 Bilder gespeichert · 1 zur Prüfung · 0 ohne Herstellerquelle · 1 ohne Treffer · 1 Fehler",
         view->captionLabel()->text(), "Plugin oder Hersteller suchen", "Room Verb", "Bild gespeichert.",
         "Herstellerquelle", "Plugin öffnen", "Bild gespeichert", "Fehler", "Kein Bild gefunden",
         "Gesamten Bericht kopieren",
         QString::fromUtf8("Prüfe unsichere Treffer in den Plugin-Details unter «Wert & Bilder».")}));
    EXPECT_TRUE(view->captionLabel()->text().startsWith("Abgebrochen · 4 von 40 Plugins geprüft · 23."))
        << view->captionLabel()->text().toStdString();
    // A point close to the corner, where the bare background is expected, shows that the scheme
    // reached the painted pixels and not just the setting.
    const QColor canvas = view->grab().toImage().pixelColor(4, 4);
    EXPECT_EQ(canvas, Studio::canvas.resolve(GetParam()));
}

// A lookup over a small library against the local HTTPS server and a bundle picture; a store
// opened afresh on the folder shows the report the run wrote.
TEST_F(ImageLookupReportViewTest, ShowsTheReportALookupRunWroteToItsFolder) {
    LocalPageServer server;
    TempDir web;
    server.put(LocalPageServer::shop, "/img/synth.png",
               files::readWhole(writeInterfacePicture(web / "synth.png")));
    // The download itself succeeds, but the bytes are no image, so "Tiny" ends as failed rather
    // than as noMatch.
    server.put(LocalPageServer::shop, "/img/tiny.png", "not a picture");
    const auto offer = [&](const std::string& name, const std::string& picture) {
        return WebProduct(name, std::nullopt, server.address(picture), server.address("/products/" + name),
                          std::nullopt, false);
    };
    // "Bundled" gets an empty result here, so its picture can come only from the bundle on disk.
    services.research = [&](const Plugin& plugin, const std::string&, bool, ResearchSession*,
                            std::stop_token) {
        ProductResearchResult result;
        if (plugin.name == "Synth")
            result.products = {offer("Synth", "/img/synth.png")};
        if (plugin.name == "Tiny")
            result.products = {offer("Tiny", "/img/tiny.png")};
        return result;
    };
    // Uses the real download code with the local server's access settings; server is captured by
    // reference and lives until the test ends.
    services.lookupDownload = [&](const URL& url, std::stop_token stop) {
        return ProductPage::download(url, true, server.access(), stop).first;
    };
    services.readLocalArtwork = [](const Plugin& plugin, std::stop_token stop) {
        return BundleArtwork::readLocalArtwork(plugin, stop);
    };
    // The same id names the snapshot file and goes into the installation below; the two must agree
    // for the picture to be found.
    const std::string cid = "0123456789ABCDEF0123456789ABCDEF";
    Plugin bundled = makePlugin("Bundled");
    const std::filesystem::path snapshots = web / "Bundled.vst3/Contents/Resources/Snapshots";
    std::filesystem::create_directories(snapshots);
    writeInterfacePicture(snapshots / (cid + "_snapshot.png"));
    bundled.installations = {Installation((web / "Bundled.vst3").string(), PluginFormat::vst3, "1.0",
                                          "com.acme.bundled", std::vector<std::string>{"x86_64"},
                                          std::nullopt, cid)};
    const std::vector<Plugin> plugins{makePlugin("Synth"), makePlugin("Tiny"), bundled};
    open().document().setLibrary(libraryWith(plugins));
    LookupRequest request;
    request.plugins = plugins;
    request.automatic = true;
    request.imagesOnly = true;
    // Waits for the run to end, so the report file and the reopened store are examined in their
    // final state.
    ASSERT_TRUE(finishTask(store->performLookup(std::move(request))));
    ASSERT_TRUE(std::filesystem::exists(folder / "last-image-lookup.json"));

    Store& reopened = open();
    ASSERT_TRUE(reopened.research().imageLookupReport());
    auto view = sheet(reopened);
    view->resize(1100, 700);
    view->show();
    QCoreApplication::processEvents();
    // The entries follow the order of the request. Two saved pictures and one failure give the
    // counts 2, 0, 0, 0, 1 in the summary below.
    EXPECT_EQ(names(*view), (Names{"Synth/saved", "Tiny/failed", "Bundled/saved"}));
    EXPECT_TRUE(saveScreenshot(
        *view, screenshotFolder() + QStringLiteral("/image-lookup-report-of-a-run.png"),
        {"Herstellerrecherche",
         "2 Bilder gespeichert · 0 zur Prüfung · 0 ohne Herstellerquelle · 0 ohne Treffer · 1 Fehler",
         "Synth", "Produktbild automatisch lokal gespeichert.", "Tiny",
         "Bild nicht gespeichert: Bild ist zu klein, leer oder kein brauchbares Produktbild.", "Bundled",
         "Gesamten Bericht kopieren"}));
    EXPECT_TRUE(view->captionLabel()->text().startsWith("3 von 3 Plugins geprüft · "))
        << view->captionLabel()->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Schemes, ImageLookupReportScreenshot,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark), [](const auto& testInfo) {
                             // GoogleTest appends this to the test name, so it must be unique per
                             // value and free of spaces and punctuation.
                             return std::string(testInfo.param == ColorScheme::dark ? "dark" : "light");
                         });

} // namespace
} // namespace qel::test
