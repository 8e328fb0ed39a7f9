// The automatic product overview through the application as `main` assembles it: showing a
// plug-in in the inspector researches its maker's site, served over local HTTPS, and the inspector
// then shows the maker's description.

#include "Orrelin/App/AppTesting.h"
#include "Orrelin/App/LibraryWindow.h"
#include "Orrelin/App/OrrelinApp.h"
#include "Orrelin/MainWindow/Content/ContentView.h"
#include "Orrelin/MainWindow/Results/DetailBrowserInspector.h"
#include "Orrelin/MainWindow/Results/DetailBrowserView.h"
#include "Orrelin/Store/Store.h"
#include "support/LocalPageServer.h"

#include <QElapsedTimer>
#include <QLabel>
#include <chrono>
#include <gtest/gtest.h>

namespace qel::test {
namespace {

using namespace std::chrono_literals;

const std::string description = "Comp 3 is a warm bus compressor for mixing and mastering.";

bool runUntil(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

bool shows(QWidget* widget, const QString& text) {
    const auto labels = widget->findChildren<QLabel*>();
    return std::any_of(labels.begin(), labels.end(), [&](QLabel* label) { return label->text() == text; });
}

TEST(ProductOverviewApp, TheInspectorShowsTheMakersDescription) {
    AppHome env;
    LocalPageServer server;
    server.put(LocalPageServer::shop, "/index.html", R"(<a href="/plugins/comp-3">Comp 3</a>)");
    server.put(LocalPageServer::shop, "/plugins/comp-3/index.html",
               R"(<html><head><title>Comp 3 | Acme</title><meta property="og:title" content="Comp 3">)"
               R"(<meta name="description" content=")" +
                   description + R"("></head><body><h1>Comp 3</h1></body></html>)");

    auto context = OrrelinApp::assemble(env.simulated.platform(), env.scheduler, LibraryWriter::shared(),
                                        env.settings, env.library(), server.access());
    context.quickDeck = std::make_unique<RecordingQuickDeck>();
    auto app = std::make_unique<OrrelinApp>(std::move(context));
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

    content->model().open(comp, 0);
    QCoreApplication::processEvents();
    auto* inspector = qobject_cast<DetailBrowserInspector*>(content->detailBrowser()->inspector());
    ASSERT_NE(inspector, nullptr);
    // The inspector asks for the overview a moment after showing the plug-in.
    env.scheduler.advance(1s);
    EXPECT_TRUE(app->store().research().overviewPluginIDs().contains(comp.id));
    ASSERT_TRUE(runUntil([&] { return app->store().research().overviewPluginIDs().empty(); }));

    EXPECT_EQ(app->store().document().details(comp.id).productSummary, description);
    EXPECT_TRUE(runUntil([&] { return shows(inspector, QString::fromStdString(description)); }))
        << "the inspector shows the maker's description";
    EXPECT_EQ(server.hits(LocalPageServer::shop, "/plugins/comp-3"), 1);
}

} // namespace
} // namespace qel::test
