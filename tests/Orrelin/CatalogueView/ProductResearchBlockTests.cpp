// The research block over a real store whose research reaches a maker's site served over local
// HTTPS: the start, the suggestion cards and their take-overs (the picture downloaded from that
// server), the checked pages, the lookup's outcome, and the official page of the built-in hints.

#include "CatalogueTesting.h"
#include "Orrelin/CatalogueView/ProductCandidateView.h"
#include "Orrelin/Store/StoreAwait.h"
#include "Orrelin/StyleKit/InlineSection.h"
#include "Orrelin/Support/InBackground.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Research/Engine/ProductResearch.h"
#include "PluginCore/Web/ProductPage.h"
#include "support/LocalPageServer.h"

#include <QLabel>
#include <qcoro/qcorofuture.h>

namespace qel::test {
namespace {

namespace fs = std::filesystem;

// A real store works against pages served by the local server: SetUp() points the lookup, the
// research session and both kinds of download at it and publishes a small maker's site. Tests then
// open a library, show the blocks of one plug-in and act on the block's buttons, checking the
// draft, the stored details and the server's hit counts. The services and pages have to be in
// place before openWith().
class ResearchBlockTest : public CatalogueTest {
protected:
    LocalPageServer server;
    // The name matches the title and heading of the served product page, which the lookup has to
    // recognise as this plug-in.
    Plugin comp = makePlugin("Comp 3", "Acme Test Audio");

    void SetUp() override {
        // The lookup starts at the site's root, whose only link leads to the product page.
        comp.manufacturerWebsite = server.address("/");
        services.research = [this](const Plugin& plugin, const std::string& website, bool imagesOnly,
                                   ResearchSession* pages, std::stop_token stop) {
            return ProductResearch::lookup(plugin, website, imagesOnly, pages, server.access(), stop);
        };
        services.makeResearchSession = [this] { return std::make_shared<ResearchSession>(server.access()); };
        // Passes the request on to the store's own lookup, so the tests run the real one and not a
        // scripted answer.
        services.performLookup = [](Store& s, LookupRequest request, std::stop_token stop) {
            return s.performLookup(std::move(request), std::move(stop));
        };
        // The download yields a pair, of which the body is kept. The stop token is handed on so
        // that a cancelled lookup can end its transfer.
        services.lookupDownload = [this](const URL& url, std::stop_token stop) {
            return ProductPage::download(url, true, server.access(), stop).first;
        };
        // The address and the server access are copied into the background job, because the url
        // reference may not outlive the suspended call. The result is unpacked by take() after the
        // coroutine has resumed.
        services.downloadImage = [this](const URL& url) -> QCoro::Task<std::string> {
            auto fetching = inBackgroundCatching(
                [url, access = server.access()] { return ProductPage::download(url, true, access).first; });
            BackgroundOutcome<std::string> outcome = co_await std::move(fetching);
            co_return outcome.take();
        };
        server.put(LocalPageServer::shop, "/index.html", R"(<a href="/plugins/comp-3">Comp 3</a>)");
        // Later checks rest on these tags: 129.00 and EUR become the comparison price, og:image
        // the gallery picture. The page is stored as index.html but addressed and counted as
        // /plugins/comp-3.
        server.put(LocalPageServer::shop, "/plugins/comp-3/index.html",
                   R"(<html><head><title>Comp 3 | Acme</title><meta property="og:title" content="Comp 3">)"
                   R"(<meta name="description" content="Comp 3 is a warm bus compressor for mixing.">)"
                   R"(<meta property="product:price:amount" content="129.00">)"
                   R"(<meta property="product:price:currency" content="EUR">)"
                   R"(<meta property="og:image" content="/img/comp-3.png">)"
                   R"(</head><body><h1>Comp 3</h1></body></html>)");
        server.put(LocalPageServer::shop, "/img/comp-3.png", pictureBytes());
    }

    // Needs showBlocks() first, as the pointer is dereferenced unchecked. Tests keep the reference
    // across updates.
    ProductResearchBlockView& block() { return *blocks->researchBlock(); }

    // Also true when no lookup was started, so the button has to be clicked first; the click
    // switches the state at once.
    bool researched() {
        return settleUntil([&] { return !store->research().lookingUp(); });
    }
};

TEST_F(ResearchBlockTest, TheResearchShowsCardsWhoseTakeOversReachTheDraftAndTheStore) {
    openWith(libraryWith({comp}));
    showBlocks(comp);
    auto& view = block();
    EXPECT_FALSE(view.suggestions());
    // An old message is put in place so that its disappearance proves the start clears it.
    blocks->state().setMessage("alt");
    view.researchButton()->click();
    EXPECT_FALSE(blocks->state().message()) << "the start clears the feedback line";
    // The doubled ampersand is how Qt writes a literal one in button text; a single one would mark
    // a keyboard shortcut.
    EXPECT_EQ(view.researchButton()->text(), "Bilder && Preise werden gesucht …");
    EXPECT_FALSE(view.researchButton()->isEnabled());
    ASSERT_TRUE(researched());
    EXPECT_EQ(view.researchButton()->text(), "Bilder && Preise suchen");
    EXPECT_TRUE(view.researchButton()->isEnabled());
    // A lower bound, since the lookup may read the page more than once.
    EXPECT_GE(server.hits(LocalPageServer::shop, "/plugins/comp-3"), 1);

    ASSERT_TRUE(view.suggestions()) << "the research found the maker's product";
    ASSERT_FALSE(view.cards().empty());
    auto* section = qobject_cast<InlineSection*>(view.suggestions());
    ASSERT_TRUE(section);
    EXPECT_EQ(section->headingLabel()->text(),
              InlineSection::heading("Vorschläge", int(view.cards().size())));
    EXPECT_FALSE(view.lookupMessage()->isVisibleTo(page.get())) << "hidden while suggestions exist";
    ASSERT_TRUE(view.checkedPages());

    // The last card offering both a price and a picture wins. The pointer is used through all
    // take-overs below, so the cards have to survive changes to the draft.
    ProductCandidateView* priced = nullptr;
    for (ProductCandidateView* card : view.cards())
        if (card->priceButton() && card->galleryButton())
            priced = card;
    ASSERT_TRUE(priced) << "a card with the page's price and picture";

    // Someone else changed the price meanwhile: the take-over sets it again.
    edit([](PluginDetails& draft) { draft.quote.reset(); });
    priced->priceButton()->click();
    ASSERT_TRUE(stored(comp).quote);
    // The page's 129.00 equals Decimal(129): the value is compared, not its written form.
    EXPECT_EQ(stored(comp).quote->money, Money(Decimal(129), "EUR"));
    EXPECT_EQ(stored(comp).quote->source, priced->candidate().source);
    EXPECT_EQ(view.messageLabel()->text(), "Vergleichspreis übernommen.");

    // Checked only when this card offers a summary, so a card without one does not fail the test.
    if (priced->summaryButton()) {
        priced->summaryButton()->click();
        EXPECT_EQ(stored(comp).productSummary, priced->candidate().summary);
        EXPECT_EQ(view.messageLabel()->text(), "Herstellerbeschreibung lokal gespeichert.");
    }

    const std::size_t picturesBefore = stored(comp).gallery().size();
    // The card's preview may already have fetched the same picture, so the count is taken here and
    // the take-over must add exactly one.
    const int fetchedBefore = server.hits(LocalPageServer::shop, "/img/comp-3.png");
    priced->galleryButton()->click();
    EXPECT_EQ(priced->galleryButton()->text(), "Bild wird gespeichert …") << "every card is busy meanwhile";
    EXPECT_FALSE(priced->galleryButton()->isEnabled());
    ASSERT_TRUE(settleUntil([&] { return !blocks->state().fetchingImage(); }));
    EXPECT_EQ(server.hits(LocalPageServer::shop, "/img/comp-3.png"), fetchedBefore + 1);
    // Both the details and the picture are copied, so the checks below look at one fixed state.
    const PluginDetails after = stored(comp);
    ASSERT_EQ(after.gallery().size(), picturesBefore + 1);
    const PluginImage added = after.gallery().back();
    // The gallery button exists only with a picture address, so the optional can be dereferenced.
    // The entry remembers the picture's address and, separately, the page it came from.
    EXPECT_EQ(added.source, *priced->candidate().imageURL);
    EXPECT_EQ(added.page, priced->candidate().source);
    EXPECT_TRUE(fs::exists(folder / "Images" / added.file));
    EXPECT_EQ(view.messageLabel()->text(), "Bild zur lokalen Galerie hinzugefügt.");
    EXPECT_EQ(priced->galleryButton()->text(), "Zur Galerie hinzufügen");
    EXPECT_FALSE(store->notices().problem());
}

TEST_F(ResearchBlockTest, AFreeOfferIsTakenAsAnOfferAndFailedPicturesBecomeTheProblem) {
    openWith(libraryWith({comp}));
    showBlocks(comp);
    auto& view = block();
    // Free and without a price, with a picture the server was never given. The second product has
    // http for both its picture and its page.
    WebProduct free("Comp 3 Free", std::nullopt, server.address("/img/missing.png"),
                    server.address("/plugins/comp-3"), std::nullopt, true);
    WebProduct insecure("Comp 3 Old", std::nullopt,
                        std::string("http://shop.qel-test.example/img/comp-3.png"),
                        "http://shop.qel-test.example/old", std::nullopt, false);
    // Puts the products straight into the research state, without a lookup, to get combinations
    // the served page does not offer.
    store->research().setPendingProducts({{comp.id, {free, insecure}}});
    QCoreApplication::processEvents();
    ASSERT_EQ(view.cards().size(), 2u);
    auto* freeCard = view.cards()[0];
    ASSERT_TRUE(freeCard->freeButton());
    EXPECT_EQ(freeCard->freeButton()->text(), "Als kostenlos erfassen");
    EXPECT_FALSE(freeCard->priceButton());
    EXPECT_FALSE(view.cards()[1]->sourceLink()) << "no link to a page that is not public https";

    // A currency is entered so that the check for a missing quote means something: taking the free
    // offer must not turn it into a price.
    blocks->state().setCurrency("eur");
    freeCard->freeButton()->click();
    ASSERT_TRUE(stored(comp).freeOffer);
    EXPECT_EQ(stored(comp).freeOffer->source, server.address("/plugins/comp-3"));
    EXPECT_FALSE(stored(comp).quote) << "a free offer, not a price of 0";
    EXPECT_EQ(view.messageLabel()->text(), "Als kostenlos erfasst.");

    // A picture address that is not https adds nothing and says nothing.
    view.cards()[1]->galleryButton()->click();
    // The address is rejected within the click, so no fetch begins and the message of the previous
    // action stays.
    EXPECT_FALSE(blocks->state().fetchingImage());
    EXPECT_EQ(view.messageLabel()->text(), "Als kostenlos erfasst.");

    // A picture the server does not have: the draft stays, the store says why.
    freeCard->galleryButton()->click();
    // The server answers 404. Nothing joins the gallery and the block's line stays as it was; the
    // reason appears in the store's notices instead.
    ASSERT_TRUE(settleUntil([&] { return !blocks->state().fetchingImage(); }));
    ASSERT_TRUE(store->notices().problem());
    EXPECT_EQ(store->notices().problem()->title, "Bild konnte nicht geladen werden");
    EXPECT_EQ(
        store->notices().problem()->message,
        "Die Website antwortet mit HTTP 404. Öffne die Quelle im Browser oder hinterlege die Daten manuell.");
    EXPECT_TRUE(stored(comp).gallery().empty());
    EXPECT_EQ(view.messageLabel()->text(), "Als kostenlos erfasst.");
}

TEST_F(ResearchBlockTest, TheButtonWaitsForRunsAndTheReportShowsItsNotes) {
    openWith(libraryWith({comp}));
    showBlocks(comp);
    auto& view = block();
    // Another run locks the button but leaves its text alone, since the searching text belongs to
    // a lookup of its own.
    store->captures().setAUBatchRunning(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.researchButton()->isEnabled());
    EXPECT_EQ(view.researchButton()->text(), "Bilder && Preise suchen");
    store->captures().setAUBatchRunning(false);

    Research::ResearchReports reports;
    ProductResearchResult notesOnly;
    notesOnly.notes = {"Die Herstellerseite war nicht erreichbar."};
    // Reports are shared as const objects, so a change means a new report in the map and the map
    // set again, as done twice more below.
    reports[comp.id] = std::make_shared<const ProductResearchResult>(notesOnly);
    store->research().setResearchReports(reports);
    store->research().setLookupMessages({{comp.id, "Keine passenden Produktdaten gefunden."}});
    QCoreApplication::processEvents();
    auto* checked = qobject_cast<InlineSection*>(view.checkedPages());
    ASSERT_TRUE(checked);
    // The number counts pages, not notes: one note and no page gives 0.
    EXPECT_EQ(checked->headingLabel()->text(), InlineSection::heading("Geprüfte Seiten", 0));
    // Visible here because there are no suggestions, which would hide it.
    EXPECT_TRUE(view.lookupMessage()->isVisibleTo(page.get()));
    EXPECT_EQ(view.lookupMessage()->text(), "Keine passenden Produktdaten gefunden.");

    ProductResearchResult pages;
    pages.checkedPages = {server.address("/plugins/comp-3"), "http://insecure.example/page"};
    reports[comp.id] = std::make_shared<const ProductResearchResult>(pages);
    store->research().setResearchReports(reports);
    QCoreApplication::processEvents();
    // Fetched again, because a new report may have replaced the section.
    checked = qobject_cast<InlineSection*>(view.checkedPages());
    ASSERT_TRUE(checked);
    // Both addresses count, but only the https one becomes a button.
    EXPECT_EQ(checked->headingLabel()->text(), InlineSection::heading("Geprüfte Seiten", 2));
    EXPECT_EQ(checked->findChildren<QPushButton*>().size(), 1u) << "only the public page is a link";

    reports[comp.id] = std::make_shared<const ProductResearchResult>();
    store->research().setResearchReports(reports);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.checkedPages()) << "a report with neither pages nor notes is not shown";
}

TEST_F(ResearchBlockTest, TheOfficialPageOfTheHintsKeepsAnUpdatePageThatIsSet) {
    Plugin celestial = makePlugin("Celestial", "Acustica Audio");
    Library library = libraryWith({celestial});
    // Set before the library opens, so the suggestion meets an update page that is already there.
    library.details[celestial.id].updateURL = "https://own.example/updates";
    openWith(library);
    showBlocks(celestial);
    auto& view = block();
    ASSERT_TRUE(view.suggestButton());
    EXPECT_TRUE(view.suggestButton()->isVisibleTo(page.get()));
    // The address comes from the built-in hints for this name and maker, not from the library.
    EXPECT_EQ(view.hintAddress()->text(), "https://www.acustica-audio.com/store/products/bigceil");
    ASSERT_TRUE(view.hintNote());
    view.suggestButton()->click();
    // Taking the suggestion fills the website and leaves the update page alone. With the website
    // set there is nothing left to suggest, so button and address disappear.
    EXPECT_EQ(stored(celestial).website, "https://www.acustica-audio.com/store/products/bigceil");
    EXPECT_EQ(stored(celestial).updateURL, "https://own.example/updates");
    EXPECT_FALSE(view.suggestButton()->isVisibleTo(page.get()));
    EXPECT_FALSE(view.hintAddress()->isVisibleTo(page.get()));
    EXPECT_TRUE(view.hintNote()->isVisibleTo(page.get())) << "the note stays";

    view.searchLink()->click();
    // Links end in the opened list instead of a browser. The size is asserted first because the
    // next line reads the first entry.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], ProductHints::searchURL(celestial).text);
}

} // namespace
} // namespace qel::test
