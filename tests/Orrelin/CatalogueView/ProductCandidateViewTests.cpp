// The card of a researched product: what it shows for which data, its preview loaded through the
// store (and dropped when the card goes off screen first), the enlarged sheet, the busy state, and
// screenshots of the card and the sheet in both schemes.

#include "CatalogueTesting.h"
#include "Orrelin/CatalogueView/ProductCandidateView.h"
#include "Orrelin/Store/StoreAwait.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "support/SimulatedSystemAppearance.h"

#include <QFileInfo>
#include <QLabel>
#include <qcoro/qcorotimer.h>

namespace qel::test {
namespace {

// Each test follows one path: open() prepares the store, showCard() puts a single card on a new
// host widget, and the card's picture request arrives at the downloadImage lambda set below, which
// answers from body. Results are read back through texts(), the names collected in calls and the
// addresses in requested. body and hold have to be set before showCard(), because the download may
// start as soon as the card is shown.
class CandidateTest : public CatalogueTest {
protected:
    CandidateTest() {
        // Drops an appearance choice stored earlier, so that the scheme showCard() sets on the
        // simulated desktop decides how the card looks.
        userDefaults().remove(StudioAppearance::key);
        // This lambda is a coroutine and reaches the fixture through its captured this, so a
        // suspended download needs both the lambda and the fixture alive. The url reference is
        // read before the first co_await, because the caller's object may be gone after it.
        services.downloadImage = [this](const URL& url) -> QCoro::Task<std::string> {
            requested.push_back(url.text);
            if (hold) {
                // Waits without blocking the event loop until the test lets it go.
                while (hold)
                    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            }
            // body is read after the hold, so a held download returns whatever body contains on
            // release. The copy comes before ++finished: once the count is complete, no download
            // still needs the fixture.
            std::string bytes = body;
            ++finished;
            co_return bytes;
        };
    }

    // A held download goes on after its card is gone: it must end before the fixture it reads.
    ~CandidateTest() override {
        // Destroying the host deletes the card with it, so a download released by the next line
        // ends without one.
        host.reset();
        hold = false;
        // Compares downloads ended with downloads begun. Without a request both are 0 and the wait
        // is over at once; a held one resumes from its 5 ms timer, so the event loop has to run
        // here.
        waitUntil([&] { return finished == requested.size(); });
    }

    // A product with every field filled, so that each optional piece of the card has data: a price
    // of EUR 129.50, an https picture, a summary and the free flag. The long name makes the title
    // wrap.
    WebProduct full() {
        return WebProduct("Comp 3 Deluxe Edition with a long name that wraps onto a second line",
                          Money(Decimal::parse("129.5").value(), "EUR"),
                          std::string("https://cdn.acme-audio.example/shots/comp-3.png"),
                          "https://www.acme-audio.example/comp-3", std::string("A warm bus compressor."),
                          true);
    }

    // The returned card belongs to host and lives until the next showCard() call or the fixture's
    // end, so a reference from an earlier call must not be used afterwards.
    ProductCandidateView& showCard(WebProduct product, bool busy = false,
                                   ColorScheme scheme = ColorScheme::light) {
        host.reset();
        desktop.set(scheme);
        host = std::make_unique<QWidget>();
        // The scheme is applied to the host before the card is built inside it, and the card
        // receives the same desktop.
        StudioAppearance::apply(host.get(), desktop);
        host->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(20, 20, 20, 20);
        // The host is the card's parent and deletes it. The image callback asks enlarged() at the
        // moment it runs, so the recorded text tells whether the sheet was still open when the
        // host's action was called. The last callback stays empty.
        card = new ProductCandidateView(
            *store, std::move(product), busy,
            {[this] { calls.push_back("free"); },
             [this] { calls.push_back("summary"); },
             [this] { calls.push_back("price"); },
             [this] { calls.push_back(card && card->enlarged() ? "image while enlarged" : "image"); },
             {}},
            &desktop, host.get());
        layout->addWidget(card);
        // A fixed 460 less the two margins of 20 leaves 420 for the card, which keeps line
        // wrapping the same from run to run.
        host->setFixedWidth(460);
        host->show();
        QCoreApplication::processEvents();
        return *card;
    }

    // Visibility is asked relative to root, so a hidden window around it does not matter. Labels
    // come before buttons whatever their place on screen; apart from the card with a single text,
    // tests therefore look for entries instead of comparing the order.
    QStringList texts(QWidget* root) const {
        QStringList shown;
        for (auto* label : root->findChildren<QLabel*>())
            if (label->isVisibleTo(root) && !label->text().isEmpty())
                shown << label->text();
        for (auto* button : root->findChildren<QAbstractButton*>())
            if (button->isVisibleTo(root) && !button->text().isEmpty())
                shown << button->text();
        return shown;
    }

    // Wrapped labels get their height from their width, so a first adjustSize() can trigger
    // another layout pass; the second round picks that up. "product-candidate" in the dark scheme
    // ends in product-candidate-dark.png. The path is returned even when saving failed, and the
    // caller checks that the file exists.
    QString screenshot(QWidget& widget, const char* name, ColorScheme scheme, const QStringList& keys) {
        for (int i = 0; i < 2; ++i) {
            QCoreApplication::processEvents();
            widget.adjustSize();
        }
        const QString file =
            screenshotFolder() + QStringLiteral("/%1-%2.png")
                                     .arg(QString::fromUtf8(name), scheme == ColorScheme::dark
                                                                       ? QStringLiteral("dark")
                                                                       : QStringLiteral("light"));
        EXPECT_TRUE(saveScreenshot(widget, file, keys));
        return file;
    }

    std::unique_ptr<QWidget> host;
    ProductCandidateView* card = nullptr;
    std::vector<std::string> calls;
    // Addresses in the order their downloads began; the size doubles as the number of downloads
    // started.
    std::vector<std::string> requested;
    std::size_t finished = 0; // downloads that have returned
    // Wider than the 640 the preview may measure, so showing it proves the scaling.
    std::string body = pictureBytes(1200, 800);
    bool hold = false;
};

TEST_F(CandidateTest, EachPieceShowsOnlyWithItsDataAndItsButtonCallsTheHost) {
    open();
    WebProduct bare("Comp 3", std::nullopt, std::nullopt, "http://www.acme-audio.example/comp-3",
                    std::nullopt, false);
    // Valid up to the second showCard() below, which destroys this card.
    auto& plain = showCard(bare);
    EXPECT_EQ(texts(host.get()), QStringList{"Comp 3"}) << "only its name";
    EXPECT_FALSE(plain.previewArea());
    EXPECT_TRUE(requested.empty());

    auto& view = showCard(full());
    ASSERT_TRUE(settleUntil([&] { return !view.preview().isNull(); }));
    EXPECT_EQ(requested, std::vector<std::string>{"https://cdn.acme-audio.example/shots/comp-3.png"});
    // The source is 1200 by 800, so a preview in proportion is at most 640 by about 427.
    EXPECT_LE(std::max(view.preview().width(), view.preview().height()), 640);
    const QStringList shown = texts(host.get());
    for (const char* text : {"Zur Galerie hinzufügen", "cdn.acme-audio.example", "Kostenlos laut Hersteller",
                             "Als kostenlos erfassen", "A warm bus compressor.", "Beschreibung übernehmen",
                             "Diesen Vergleichspreis übernehmen", "Quelle öffnen"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    // The gap is a no-break space, which keeps currency and amount on one line; an ordinary space
    // would not match. The amount 129.5 gains its second decimal.
    EXPECT_TRUE(shown.contains(QString::fromUtf8("EUR\u00a0129.50")));
    ASSERT_TRUE(view.enlargeButton());
    EXPECT_EQ(view.enlargeButton()->accessibleName(), "Bildvorschlag vergrössern");

    view.freeButton()->click();
    view.summaryButton()->click();
    view.priceButton()->click();
    view.galleryButton()->click();
    // The order is that of the clicks, and plain "image" shows that no sheet was open.
    EXPECT_EQ(calls, (std::vector<std::string>{"free", "summary", "price", "image"}));
}

TEST_F(CandidateTest, AnUnusablePictureAddressEndsInTheFailureLineAndShowsInFull) {
    open();
    struct Case {
        std::string address;
        QString shownHost;
    };
    // Two addresses fail by themselves, one for http and one for not being an address; the third
    // is fine but delivers bytes that are no picture. Where no host can be read, the whole text is
    // expected in its place.
    for (const auto& c :
         std::vector<Case>{{"http://cdn.acme-audio.example/a.png", "cdn.acme-audio.example"},
                           {"not an address", "not an address"},
                           {"https://cdn.acme-audio.example/broken.png", "cdn.acme-audio.example"}}) {
        // Set before the card asks for it. The first two cases get a valid picture, so their
        // failure can come from the address alone.
        body = c.address.find("broken") != std::string::npos ? "not a picture" : pictureBytes();
        WebProduct product("Comp 3", std::nullopt, c.address, "https://www.acme-audio.example/comp-3",
                           std::nullopt, false);
        auto& view = showCard(product);
        ASSERT_TRUE(settleUntil([&] { return view.failed(); })) << c.address;
        EXPECT_TRUE(view.preview().isNull());
        const QStringList shown = texts(host.get());
        EXPECT_TRUE(shown.contains("Vorschau nicht verfügbar")) << c.address;
        EXPECT_TRUE(shown.contains(c.shownHost)) << c.address;
        EXPECT_TRUE(view.galleryButton()->isEnabled()) << "the card stays usable";
    }
}

TEST_F(CandidateTest, ACardThatGoesOffScreenWhileLoadingKeepsNothing) {
    open();
    hold = true;
    auto& view = showCard(full());
    // Waits for the request, so that the card is hidden in the middle of a download and not before
    // one.
    ASSERT_TRUE(settleUntil([&] { return !requested.empty(); }));
    EXPECT_TRUE(texts(host.get()).contains(QString::fromUtf8("Vorschaubild wird geladen …")));
    host->hide();
    hold = false;
    // The condition never holds, so this uses up the whole waiting time and gives a late result
    // the chance to reach the card.
    settleUntil([] { return false; });
    EXPECT_TRUE(view.preview().isNull());
    // Going off screen is no failure: the card must show neither a picture nor the failure line.
    EXPECT_FALSE(view.failed());
}

TEST_F(CandidateTest, TheEnlargedSheetClosesOnEscapeAndBeforeTheGalleryAction) {
    open();
    auto& view = showCard(full());
    ASSERT_TRUE(settleUntil([&] { return !view.preview().isNull(); }));
    view.enlargeButton()->click();
    ASSERT_TRUE(view.enlarged());
    // Good for this opening only; after the sheet closes, the tests ask view.sheet() again.
    ProductCandidateEnlargedSheet* sheet = view.sheet();
    EXPECT_GE(sheet->minimumWidth(), 760);
    EXPECT_GE(sheet->minimumHeight(), 560);
    QTest::keyClick(sheet, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.enlarged());

    view.enlargeButton()->click();
    ASSERT_TRUE(view.enlarged());
    calls.clear();
    view.sheet()->galleryButton()->click();
    // No events are processed between the click and this check, so the gallery button has to close
    // the sheet within the click itself.
    EXPECT_FALSE(view.enlarged());
    EXPECT_EQ(calls, std::vector<std::string>{"image"}) << "the host's action sees the sheet closed already";

    // Busy is set while no sheet is open, so the sheet opened next has to take over the state.
    // Enlarging stays possible meanwhile.
    view.setBusy(true);
    EXPECT_EQ(view.galleryButton()->text(), "Bild wird gespeichert …");
    EXPECT_FALSE(view.galleryButton()->isEnabled());
    view.enlargeButton()->click();
    ASSERT_TRUE(view.enlarged());
    EXPECT_FALSE(view.sheet()->galleryButton()->isEnabled()) << "busy disables the sheet's button too";
    view.sheet()->closeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.enlarged());
}

TEST_F(CandidateTest, Screenshots) {
    open();
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        auto& view = showCard(full(), false, scheme);
        ASSERT_TRUE(settleUntil([&] { return !view.preview().isNull(); }));
        EXPECT_TRUE(QFileInfo::exists(screenshot(
            *host, "product-candidate", scheme,
            {QString::fromUtf8("Comp 3 Deluxe Edition with a long name that wraps onto a second line"),
             QString::fromUtf8("Zur Galerie hinzufügen"), QString::fromUtf8("Kostenlos laut Hersteller"),
             QString::fromUtf8("Als kostenlos erfassen"), QString::fromUtf8("Beschreibung übernehmen"),
             QString::fromUtf8("EUR\u00a0129.50"), QString::fromUtf8("Diesen Vergleichspreis übernehmen"),
             QString::fromUtf8("Quelle öffnen")})));

        view.enlargeButton()->click();
        ASSERT_TRUE(view.enlarged());
        QCoreApplication::processEvents();
        // The sheet has to follow the scheme given to the host, not only the card inside it.
        EXPECT_EQ(StudioAppearance::scheme(view.sheet()), scheme);
        EXPECT_TRUE(QFileInfo::exists(screenshot(
            *view.sheet(), "product-candidate-enlarged", scheme,
            {QString::fromUtf8("Comp 3 Deluxe Edition with a long name that wraps onto a second line"),
             QString::fromUtf8("Schliessen"), QString::fromUtf8("Dieses Bild zur Galerie hinzufügen")})));
        // Closed before the next round, whose showCard() destroys the host and this card.
        view.sheet()->closeButton()->click();
        QCoreApplication::processEvents();
    }
}

} // namespace
} // namespace qel::test
