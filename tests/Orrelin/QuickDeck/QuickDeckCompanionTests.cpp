// The menu-bar companion seen from the application: the switch with its login item (the real
// autostart entry), the start and the restart of the companion bundle, the status item when the
// application carries it itself, and the companion's reload of "library.json".

#include "Orrelin/QuickDeck/QuickDeckCompanion.h"
#include "Orrelin/QuickDeck/XdgAutostartLoginItems.h"
#include "PluginCore/Support/Files.h"
#include "QuickDeckTesting.h"
#include "support/SimulatedLoginItems.h"
#include "support/TempDir.h"

#include <cstdlib>

namespace qel::test {
namespace {

namespace fs = std::filesystem;
using platform::LoginItemStatus;

constexpr const char* companionID = "ch.qelmedia.orrelin.qa.quickstarter";

std::string infoPlist(const std::string& identifier, bool companion) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>" +
           identifier + "</string><key>CFBundleExecutable</key><string>QELOrrelin</string>" +
           (companion ? "<key>QELQuickDeckCompanion</key><true/>" : "") + "</dict></plist>";
}

class CompanionTest : public QuickDeckTest {
protected:
    // The application bundle, with the companion bundle inside when asked.
    fs::path placeBundle(bool withCompanion) {
        const fs::path bundle = folder / "Vellumo.app";
        folder.write("Vellumo.app/Contents/Info.plist", infoPlist("ch.qelmedia.orrelin.qa", false));
        if (withCompanion)
            folder.write(
                "Vellumo.app/Contents/Library/LoginItems/Vellumo Schnellstarter.app/Contents/Info.plist",
                infoPlist(companionID, true));
        env.simulated.mainBundle.place(bundle);
        const fs::path url = bundle / "Contents/Library/LoginItems/Vellumo Schnellstarter.app";
        env.simulated.workspace.install(url.string(), companionID);
        return url;
    }
    QuickDeckCompanion& companion() {
        if (!made)
            made = std::make_unique<QuickDeckCompanion>(QuickDeckCompanion::Context{
                env.simulated.platform(), env.scheduler, env.settings, deck(), deck().process(), items});
        return *made;
    }
    platform::Pid runCompanion(const fs::path& url) {
        platform::RunningApp running;
        running.bundleID = companionID;
        running.bundlePath = url.string();
        running.name = "Vellumo Schnellstarter";
        return env.simulated.workspace.start(running);
    }

    TempDir folder;
    SimulatedLoginItems items;
    std::unique_ptr<QuickDeckCompanion> made;
};

TEST_F(CompanionTest, WithoutACompanionBundleTheApplicationCarriesTheStatusItemItself) {
    placeBundle(false);
    attach();
    EXPECT_FALSE(companion().companionURL());
    companion().setEnabled(true);
    EXPECT_TRUE(companion().statusItemShown());
    // The offscreen desktop has no tray: the companion says it runs without a symbol.
    EXPECT_EQ(companion().error(), QuickDeckCompanion::noTray);
    EXPECT_TRUE(items.registered.empty());
    EXPECT_EQ(env.settings.value("quickDeckMenuBarEnabled").toBool(), true);

    // A left click shows the launcher; the menu names what quits.
    companion().statusClicked(false);
    EXPECT_TRUE(deck().panelVisible());
    EXPECT_TRUE(deck().launcherVisible());
    const auto menu = companion().menuEntries();
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0].title, "Vellumo öffnen");
    EXPECT_EQ(menu[2].title, "Vellumo beenden");

    env.simulated.workspace.self().setActivationPolicy(platform::ActivationPolicy::accessory);
    companion().setEnabled(false);
    EXPECT_FALSE(companion().statusItemShown());
    EXPECT_EQ(companion().error(), "");
    EXPECT_EQ(env.simulated.workspace.self().activationPolicy(), platform::ActivationPolicy::regular);
}

TEST_F(CompanionTest, TheSwitchRegistersTheLoginItemAndStartsAndStopsTheCompanion) {
    const fs::path url = placeBundle(true);
    EXPECT_EQ(companion().companionURL(), url);
    companion().setEnabled(true);
    EXPECT_EQ(items.registered.at(companionID), url / "Contents/MacOS/QELOrrelin");
    EXPECT_EQ(env.simulated.workspace.launches, std::vector<std::string>{url.string()});
    EXPECT_EQ(companion().error(), "");
    EXPECT_FALSE(companion().statusItemShown());

    // Once it runs, another synchronisation leaves it alone.
    companion().updateStatusItem();
    EXPECT_EQ(env.simulated.workspace.launches.size(), 1u);

    companion().setEnabled(false);
    EXPECT_TRUE(items.registered.empty());
    EXPECT_EQ(env.simulated.workspace.terminations.size(), 1u);
    EXPECT_TRUE(env.simulated.workspace.running(companionID).empty());
}

TEST_F(CompanionTest, ApprovalRefusalAndASessionOnlyStartAreTold) {
    struct Case {
        const char* name;
        std::optional<LoginItemStatus> status;
        bool refuses;
        bool requiresApproval;
        std::string error;
        std::size_t launches;
    };
    const std::vector<Case> cases{
        {"waits for approval", LoginItemStatus::requiresApproval, false, true, "", 0},
        {"refused", std::nullopt, true, false, QuickDeckCompanion::sessionOnly, 1},
        {"registered but not enabled", LoginItemStatus::notRegistered, false, false,
         QuickDeckCompanion::sessionOnly, 1},
    };
    const fs::path url = placeBundle(true);
    for (const auto& c : cases) {
        items = SimulatedLoginItems{};
        if (c.status)
            items.forcedStatus[companionID] = *c.status;
        items.refuses = c.refuses;
        env.simulated.workspace.launches.clear();
        made.reset();
        companion().setEnabled(true);
        EXPECT_EQ(companion().requiresApproval(), c.requiresApproval) << c.name;
        EXPECT_EQ(companion().error(), c.error) << c.name;
        EXPECT_EQ(env.simulated.workspace.launches.size(), c.launches) << c.name;
        for (const auto& companionApp : env.simulated.workspace.running(companionID))
            env.simulated.workspace.quit(companionApp.pid);
    }
    // A refused registration says so while nothing else reports over it.
    items = SimulatedLoginItems{};
    items.refuses = true;
    runCompanion(url);
    made.reset();
    companion().setEnabled(true);
    EXPECT_EQ(companion().error(), QuickDeckCompanion::toggleFailed);
}

TEST_F(CompanionTest, ANewBuildRestartsTheRunningCompanionOnceAndATardyOneIsReported) {
    const fs::path url = placeBundle(true);
    env.simulated.mainBundle.info["CFBundleVersion"] = "41";
    runCompanion(url);
    companion().setEnabled(true);
    EXPECT_EQ(env.simulated.workspace.terminations.size(), 1u);
    env.scheduler.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(env.simulated.workspace.launches, std::vector<std::string>{url.string()});
    EXPECT_EQ(env.settings.value("quickDeckCompanionManagedBuild").toString(), "41");
    companion().updateStatusItem();
    EXPECT_EQ(env.simulated.workspace.terminations.size(), 1u);

    // The next build, and the old companion does not go within the 30 polls.
    env.simulated.mainBundle.info["CFBundleVersion"] = "42";
    env.simulated.workspace.terminationQuits = false;
    env.simulated.workspace.launches.clear();
    companion().updateStatusItem();
    env.scheduler.advance(std::chrono::seconds(2));
    EXPECT_EQ(companion().error(), "");
    env.scheduler.advance(std::chrono::seconds(2));
    EXPECT_EQ(companion().error(), QuickDeckCompanion::restartFailed);
    EXPECT_TRUE(env.simulated.workspace.launches.empty());
}

TEST_F(CompanionTest, TheRealSwitchWritesAndRemovesTheAutostartEntry) {
    const fs::path url = placeBundle(true);
    attach();
    QuickDeckCompanion& real = shell->menuBar();
    const fs::path entry =
        fs::path(std::getenv("XDG_CONFIG_HOME")) / "autostart" / (std::string(companionID) + ".desktop");
    real.setEnabled(true);
    ASSERT_TRUE(fs::exists(entry));
    const std::string text = readFile(entry);
    EXPECT_NE(text.find("Exec=\"" + (url / "Contents/MacOS/QELOrrelin").string() + "\"\n"), std::string::npos)
        << text;
    EXPECT_EQ(real.error(), "");
    real.setEnabled(false);
    EXPECT_FALSE(fs::exists(entry));
}

TEST_F(CompanionTest, TheSwitchReadBackFromTheSettingsFileAsTextCounts) {
    // The settings file keeps no types: the other process reads "true".
    for (const auto& [stored, on] :
         std::vector<std::pair<QString, bool>>{{"true", true}, {"yes", false}, {"false", false}}) {
        env.settings.setValue("quickDeckMenuBarEnabled", stored);
        made.reset();
        EXPECT_EQ(companion().enabled(), on) << stored.toStdString();
    }
}

TEST(XdgAutostartEntry, ThePathIsQuotedAndNothingUnwritableIsWritten) {
    EXPECT_EQ(*XdgAutostartLoginItems::entryText("/opt/A b/Q\"x$y\\z"),
              "[Desktop Entry]\nType=Application\nName=Vellumo Schnellstarter\n"
              "Exec=\"/opt/A b/Q\\\\\"x\\\\$y\\\\\\\\z\"\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n");
    EXPECT_FALSE(XdgAutostartLoginItems::entryText("/opt/a\nExec=/bin/evil"));
    EXPECT_FALSE(XdgAutostartLoginItems::entryText("relative/path"));
    const XdgAutostartLoginItems items(fs::path("/nowhere"));
    EXPECT_FALSE(items.entry("../escape"));
    EXPECT_FALSE(items.entry("a/b"));
    EXPECT_EQ(items.entry("ch.qelmedia.x"), fs::path("/nowhere/ch.qelmedia.x.desktop"));
}

TEST_F(CompanionTest, TheCompanionStoreFollowsLibraryJson) {
    attach();
    QuickDeckCompanion& menuBar = companion();
    menuBar.setCompanionStore(&store());
    const fs::path file = store().document().directory() / "library.json";
    Library library;
    library.plugins.push_back(testPlugin({PluginFormat::vst3}, "Comp X"));
    files::writeAtomically(file, library.encoded());
    menuBar.refreshCompanionData();
    ASSERT_EQ(store().document().library().plugins.size(), 1u);

    // Another schema or broken JSON: kept, and tried again next time.
    const auto later = [&](std::string_view text) {
        files::writeAtomically(file, text);
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
        menuBar.refreshCompanionData();
    };
    later("{\"schemaVersion\": 2}");
    EXPECT_EQ(store().document().library().plugins.size(), 1u);
    later("{ broken");
    EXPECT_EQ(store().document().library().plugins.size(), 1u);
    later(Library().encoded());
    EXPECT_TRUE(store().document().library().plugins.empty());

    // A deleted file empties the library.
    files::writeAtomically(file, library.encoded());
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(10));
    menuBar.refreshCompanionData();
    ASSERT_EQ(store().document().library().plugins.size(), 1u);
    fs::remove(file);
    menuBar.refreshCompanionData();
    EXPECT_TRUE(store().document().library().plugins.empty());
}

} // namespace
} // namespace qel::test
