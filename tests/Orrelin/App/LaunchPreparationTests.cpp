// The application keeps its library in step with the plug-in folders of a fresh home: the first
// start asks for the first scan, a later start and each activation find what was installed
// meanwhile. Real bundles, the real scanner and store; only the platform is simulated.

#include "AppTesting.h"
#include "Orrelin/App/LibraryWindow.h"
#include "Orrelin/App/OrrelinApp.h"
#include "Orrelin/MainWindow/Content/ContentView.h"
#include "Orrelin/MainWindow/Window/MainWindowSheets.h"
#include "Orrelin/ScanSetupView/ScanSetupView.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Store/StoreAwait.h"
#include "support/PluginBundles.h"

#include <QGuiApplication>
#include <QPushButton>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using Sheet = MainWindowSheets::Sheet;

namespace {

class LaunchPreparationTest : public ::testing::Test {
protected:
    void TearDown() override { quit(); }

    // Started the way the program starts it, with the library window opened.
    ContentView& launch() {
        app = std::make_unique<OrrelinApp>(OrrelinApp::Context{env.simulated.platform(),
                                                               env.scheduler,
                                                               LibraryWriter::shared(),
                                                               env.settings,
                                                               env.library(),
                                                               {},
                                                               std::make_unique<RecordingQuickDeck>()});
        app->openWindow(AppWindows::mainID);
        auto* content = qobject_cast<ContentView*>(app->libraryWindow()->content());
        EXPECT_NE(content, nullptr);
        return *content;
    }
    void quit() {
        app.reset();
        LibraryWriter::shared().flush();
    }

    fs::path components() const { return env.home / "Library/Audio/Plug-Ins/Components"; }
    Store& store() const { return app->store(); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& plugin : store().document().library().plugins)
            out.push_back(plugin.name);
        return out;
    }
    bool idleWith(const std::string& name) const {
        if (store().scanBusy())
            return false;
        const auto listed = names();
        return std::find(listed.begin(), listed.end(), name) != listed.end();
    }
    void activate() { emit qGuiApp->applicationStateChanged(Qt::ApplicationActive); }

    AppHome env;
    std::unique_ptr<OrrelinApp> app;
};

} // namespace

TEST_F(LaunchPreparationTest, TheFirstStartAsksForTheFirstScanAndLaterStartsAndActivationsFindNewBundles) {
    bundles::audioUnit(components(), "Alpha.component", "Acme", "Alpha");

    // A fresh home: the first-run setup, and nothing scanned behind it.
    ContentView* content = &launch();
    ASSERT_TRUE(settleUntil([&] { return content->sheets().sheet(Sheet::firstRunScanSetup) != nullptr; }));
    EXPECT_TRUE(store().captures().firstRunCaptureNotice());
    EXPECT_FALSE(store().document().library().lastScan);
    activate();
    settleWorkers();
    EXPECT_FALSE(store().document().library().lastScan) << "no background scan before the user's first";

    // The user starts the first scan from the sheet.
    auto* setup = qobject_cast<ScanSetupView*>(content->sheets().sheet(Sheet::firstRunScanSetup));
    ASSERT_NE(setup, nullptr);
    setup->startButton()->click();
    ASSERT_TRUE(settleUntil([&] { return idleWith("Alpha"); }));
    EXPECT_TRUE(store().document().library().lastScan);
    quit();

    // Installed while the program was not running: found by the next start, without a sheet.
    bundles::audioUnit(components(), "Beta.component", "Acme", "Beta");
    content = &launch();
    ASSERT_TRUE(settleUntil([&] { return idleWith("Beta"); }));
    EXPECT_THAT(names(), ElementsAre("Alpha", "Beta"));
    EXPECT_EQ(content->sheets().sheet(Sheet::firstRunScanSetup), nullptr);
    EXPECT_FALSE(store().captures().firstRunCaptureNotice());

    // Installed while it runs: found when the application comes to the front again.
    int scans = 0;
    QObject::connect(&store(), &Store::changed, [&](Store::Property property) {
        if (property == Store::Property::scanning && store().scans().scanning())
            ++scans;
    });
    bundles::audioUnit(components(), "Gamma.component", "Acme", "Gamma");
    activate();
    ASSERT_TRUE(settleUntil([&] { return idleWith("Gamma"); }));
    EXPECT_EQ(scans, 1);
    // Nothing changed on disk: no scan.
    activate();
    settleWorkers();
    EXPECT_EQ(scans, 1);
}
