// The research actions of the value section through the application as `main` assembles it: the
// research reaches the maker's site over local HTTPS, a suggestion's price and picture are taken
// over from its card (the picture downloaded through the application's own picture download), and
// the library file holds both after the application has gone.

#include "Orrelin/App/AppTesting.h"
#include "Orrelin/App/LibraryWindow.h"
#include "Orrelin/App/OrrelinApp.h"
#include "Orrelin/CatalogueView/CatalogueState.h"
#include "Orrelin/CatalogueView/CatalogueView.h"
#include "Orrelin/CatalogueView/ProductCandidateView.h"
#include "Orrelin/CatalogueView/ProductResearchBlockView.h"
#include "Orrelin/MainWindow/Content/ContentView.h"
#include "Orrelin/MainWindow/Results/DetailBrowserInspector.h"
#include "Orrelin/MainWindow/Results/DetailBrowserView.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Model/LibraryFile.h"
#include "support/LocalPageServer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace qel::test {
namespace {

namespace fs = std::filesystem;

bool runUntil(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 120000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

std::string picture() {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(0xff3060a0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST(CatalogueResearchApp, APriceAndAPictureTakenFromASuggestionAreInTheLibraryFile) {
    AppHome env;
    LocalPageServer server;
    server.put(LocalPageServer::shop, "/index.html", R"(<a href="/plugins/comp-3">Comp 3</a>)");
    server.put(
        LocalPageServer::shop, "/plugins/comp-3/index.html",
        R"(<html><head><title>Comp 3 | Acme</title><meta property="og:title" content="Comp 3">)"
        R"(<meta name="description" content="Comp 3 is a warm bus compressor for mixing.">)"
        R"(<meta property="product:price:amount" content="129.00">)"
        R"(<meta property="product:price:currency" content="EUR">)"
        R"(<meta property="og:image" content="/img/comp-3.png"></head><body><h1>Comp 3</h1></body></html>)");
    server.put(LocalPageServer::shop, "/img/comp-3.png", picture());

    auto app = std::make_unique<OrrelinApp>(OrrelinApp::assemble(env.simulated.platform(), env.scheduler,
                                                                 LibraryWriter::shared(), env.settings,
                                                                 env.library(), server.access()));
    app->openWindow(AppWindows::mainID);
    auto* content = qobject_cast<ContentView*>(app->libraryWindow()->content());
    ASSERT_NE(content, nullptr);

    Plugin comp;
    comp.id = Plugin::identity("Comp 3", "Acme Test Audio");
    comp.name = "Comp 3";
    comp.manufacturer = "Acme Test Audio";
    comp.manufacturerWebsite = server.address("/");
    comp.installations.emplace_back("/Library/Audio/Plug-Ins/VST3/Comp 3.vst3", PluginFormat::vst3, "3.0",
                                    "com.acme.comp3", std::vector<std::string>{"x86_64"});
    Library library = app->store().document().library();
    library.plugins.push_back(comp);
    app->store().document().setLibrary(library);
    ASSERT_TRUE(app->store().document().save());

    content->model().open(comp, 1);
    QCoreApplication::processEvents();
    auto* inspector = qobject_cast<DetailBrowserInspector*>(content->detailBrowser()->inspector());
    ASSERT_NE(inspector, nullptr);
    auto* research = inspector->catalogue().findChild<ProductResearchBlockView*>();
    ASSERT_NE(research, nullptr) << "the application gives the section its research block";
    ASSERT_TRUE(runUntil([&] { return research->researchButton()->isEnabled(); }));
    research->researchButton()->click();
    ASSERT_TRUE(runUntil([&] { return !app->store().research().lookingUp(); }));

    ProductCandidateView* card = nullptr;
    for (ProductCandidateView* shown : research->cards())
        if (shown->priceButton() && shown->galleryButton())
            card = shown;
    ASSERT_NE(card, nullptr) << "a suggestion with the page's price and picture";
    EXPECT_TRUE(runUntil([&] { return !card->preview().isNull(); }))
        << "the preview comes through the application's picture download";

    const std::string page = card->candidate().source;
    card->priceButton()->click();
    EXPECT_EQ(research->messageLabel()->text(), "Vergleichspreis übernommen.");
    const std::size_t pictures = app->store().document().details(comp.id).gallery().size();
    card->galleryButton()->click();
    CatalogueState& state = CatalogueState::of(inspector->catalogue().model());
    ASSERT_TRUE(runUntil([&] { return !state.fetchingImage(); }));
    EXPECT_FALSE(app->store().notices().problem());
    EXPECT_EQ(research->messageLabel()->text(), "Bild zur lokalen Galerie hinzugefügt.");

    app.reset();
    QThreadPool::globalInstance()->waitForDone();
    LibraryWriter::shared().flush();
    const Library stored = LibraryFile::load(env.library()).value();
    const PluginDetails details = stored.details.at(comp.id);
    ASSERT_TRUE(details.quote);
    EXPECT_EQ(details.quote->money, Money(Decimal(129), "EUR"));
    EXPECT_EQ(details.quote->source, page);
    ASSERT_EQ(details.gallery().size(), pictures + 1);
    const PluginImage added = details.gallery().back();
    EXPECT_EQ(added.source, server.address("/img/comp-3.png"));
    EXPECT_TRUE(fs::exists(env.library() / "Images" / added.file));
}

} // namespace
} // namespace qel::test
