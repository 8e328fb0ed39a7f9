// The connection's start, its script installation and lock, and the connection pane's model, on
// simulated MIDI ports.

#include "Orrelin/Bridges/FLStudio/FLStudioConnection.h"
#include "Orrelin/Bridges/FLStudio/FLStudioConnectionView.h"
#include "Platform/Cancelled.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "support/SimulatedPlatform.h"
#include "support/TempDir.h"

#include <QPushButton>
#include <atomic>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace qel;
namespace fs = std::filesystem;

namespace {

struct Fixture {
    Fixture() {
        locations.home = dir / "home";
        locations.appFolder = dir / "data/QELOrrelin";
        locations.script = fs::path(QEL_FL_SCRIPT);
    }
    std::unique_ptr<FLStudioConnection> make(FLStudioConnection::ResolveUserData resolve = {},
                                             FLStudioConnection::OpenPorts open = {}) {
        auto p = simulated.platform();
        return std::make_unique<FLStudioConnection>(
            FLStudioConnection::Services{p.clock, p.workspace, p.uiScene, p.permissions, p.textRecognizer,
                                         p.midiPorts},
            locations, std::move(resolve), std::move(open));
    }
    fs::path installed() const {
        return locations.home / "Documents/Image-Line/FL Studio/Settings/Hardware/QEL Orrelin Probe" /
               FLStudioConnection::scriptName;
    }

    test::TempDir dir;
    test::SimulatedPlatform simulated;
    FLStudioConnection::Locations locations;
};

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(FLStudioConnection, StartInstallsTheScriptOnceAndReusesTheOpenPort) {
    Fixture setup;
    auto connection = setup.make();
    const FLStudioUserData userData = connection->start();
    EXPECT_EQ(userData.folder, setup.locations.home / "Documents/Image-Line/FL Studio");
    EXPECT_EQ(read(setup.installed()), read(QEL_FL_SCRIPT));
    const auto written = fs::last_write_time(setup.installed());
    EXPECT_EQ(setup.simulated.midiNetwork.clients().size(), 1u);

    connection->start();
    EXPECT_EQ(setup.simulated.midiNetwork.clients().size(), 1u) << "the open port is reused";
    connection->disconnect();
    std::ofstream(setup.installed()) << "# an older script";
    connection->start();
    EXPECT_EQ(read(setup.installed()), read(QEL_FL_SCRIPT));

    // Identical bytes are left alone.
    fs::last_write_time(setup.installed(), written - std::chrono::hours(1));
    connection->disconnect();
    connection->start();
    EXPECT_EQ(fs::last_write_time(setup.installed()), written - std::chrono::hours(1));
}

TEST(FLStudioConnection, ConcurrentStartsShareOneResolution) {
    Fixture setup;
    std::atomic<int> resolved{0};
    std::atomic<bool> secondCalling{false};
    std::future<FLStudioUserData> second;
    std::unique_ptr<FLStudioConnection> connection;
    // The second start is made while the first one resolves, so it always finds it running.
    connection = setup.make([&] {
        if (++resolved == 1) {
            second = std::async(std::launch::async, [&] {
                secondCalling = true;
                return connection->start();
            });
            while (!secondCalling)
                std::this_thread::yield();
        }
        return FLStudioUserData::at(setup.locations.home / "FL");
    });
    auto first = std::async(std::launch::async, [&] { return connection->start(); });
    const FLStudioUserData firstData = first.get();
    EXPECT_EQ(firstData, second.get());
    EXPECT_EQ(resolved, 1);
}

TEST(FLStudioConnection, ALockHeldElsewhereAndAMissingScriptHaveTheirMessages) {
    Fixture setup;
    auto connection = setup.make();
    auto other = setup.make();
    connection->start();
    try {
        other->start();
        ADD_FAILURE();
    } catch (const DAWInsertError& e) {
        EXPECT_STREQ(e.what(),
                     "Eine andere Vellumo-Instanz hält die FL-Verbindung offen. Schliesse diese zuerst.");
    }
    setup.locations.script.reset();
    connection->disconnect();
    try {
        setup.make()->start();
        ADD_FAILURE();
    } catch (const DAWInsertError& e) {
        EXPECT_STREQ(e.what(), "Das FL-Verbindungsskript fehlt im App-Bundle.");
    }
}

TEST(FLStudioConnection, PermissionRefusalsNameTheUserDataFolder) {
    const auto userData = FLStudioUserData::at("/Volumes/Music/Image-Line/FL Studio");
    const auto mapped = [&](std::exception_ptr error) {
        try {
            std::rethrow_exception(FLStudioConnection::fileAccessError(error, userData));
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
    };
    const std::string permission =
        "Vellumo braucht Lese- und Schreibzugriff auf den FL-Benutzerdatenordner "
        "«/Volumes/Music/Image-Line/FL Studio». Prüfe, ob der Ordner dir gehört und beschreibbar ist, "
        "und ob sein Laufwerk eingehängt und beschreibbar ist.";
    EXPECT_EQ(mapped(std::make_exception_ptr(std::system_error(EACCES, std::generic_category(), "x"))),
              permission);
    EXPECT_EQ(mapped(std::make_exception_ptr(std::system_error(EPERM, std::generic_category(), "x"))),
              permission);
    EXPECT_NE(mapped(std::make_exception_ptr(std::system_error(ENOENT, std::generic_category(), "x"))),
              permission);
}

TEST(FLStudioConnection, PrepareStartsOnlyWhenTheBridgeWasUsedBefore) {
    Fixture setup;
    {
        auto connection = setup.make();
        connection->prepareIfUsedBefore();
    }
    EXPECT_TRUE(setup.simulated.midiNetwork.clients().empty());
    fs::create_directories(setup.locations.bridgeFolder());
    auto connection = setup.make();
    connection->prepareIfUsedBefore();
    // The background start shares its task with the next caller.
    connection->start();
    EXPECT_EQ(setup.simulated.midiNetwork.clients().size(), 1u);
}

TEST(FLStudioConnectionView, SentencesAndButtonsFollowTheStart) {
    Fixture setup;
    auto connection = setup.make();
    FLStudioConnectionModel model(*connection);
    EXPECT_EQ(model.message(), "");
    model.checkConnection();
    EXPECT_EQ(model.message(),
              "Noch keine aktuelle Rückmeldung. Prüfe Input, Output, Port und Controller-Skript in FL.");

    const Uuid attempt = model.beginStart();
    EXPECT_FALSE(model.startEnabled());
    EXPECT_FALSE(model.checkEnabled());
    connection->start();
    model.finishStart(attempt, std::nullopt);
    EXPECT_TRUE(model.startEnabled());
    EXPECT_EQ(model.message(), "Die QEL-MIDI-Ports sind bereit. Wähle das QEL-Skript und gleiche Input- und "
                               "Output-Port in FL ab.");

    // "Trennen" during a start: the late outcome of that start changes nothing.
    const Uuid cancelled = model.beginStart();
    model.disconnect();
    EXPECT_TRUE(model.startEnabled());
    EXPECT_EQ(model.message(), "FL-Verbindung getrennt.");
    model.finishStart(cancelled, std::string("abgebrochen"));
    EXPECT_EQ(model.message(), "FL-Verbindung getrennt.");

    const Uuid failing = model.beginStart();
    model.finishStart(failing,
                      std::string("Der in FL eingestellte Benutzerdatenordner ist nicht erreichbar."));
    EXPECT_EQ(model.message(), "Der in FL eingestellte Benutzerdatenordner ist nicht erreichbar.");
    EXPECT_TRUE(model.checkEnabled());
}

TEST(FLStudioConnection, TypesTheQueryOnlyIntoAnFLStudioInFrontWithNoModifierHeld) {
    Fixture setup;
    auto& scene = setup.simulated.uiScene;
    const platform::Pid fl =
        setup.simulated.workspace.start(std::string("com.image-line.flstudio"), "FL Studio", true);
    scene.app(fl, "com.image-line.flstudio", "FL Studio").window("Mixer");
    setup.simulated.permissions.setAccessibility(true);
    auto connection = setup.make();
    const auto keys = [&] {
        int count = 0;
        for (const auto& line : scene.transcript().lines())
            count += line.find("] key 0 down ") != std::string::npos;
        scene.transcript().clear();
        return count;
    };
    const auto kind = [&](const std::string& query) -> std::optional<DAWInsertError::Kind> {
        try {
            connection->typeQuery(query, fl);
        } catch (const DAWInsertError& e) {
            return e.kind();
        }
        return std::nullopt;
    };
    EXPECT_EQ(kind("Pro-Q 3"), std::nullopt);
    EXPECT_EQ(keys(), 7);
    EXPECT_EQ(kind("\xF0\x9F\x98\x80"), std::nullopt); // one scalar, two UTF-16 units
    EXPECT_EQ(keys(), 1);
    EXPECT_EQ(kind("e\xCC\x81"), std::nullopt); // a letter and its combining accent
    EXPECT_EQ(keys(), 2);
    EXPECT_EQ(kind(""), std::nullopt);
    EXPECT_EQ(keys(), 0);
    // A line break would choose whatever the picker shows: refused before any key.
    EXPECT_EQ(kind("Pro\nQ"), DAWInsertError::Kind::unavailable);
    EXPECT_EQ(keys(), 0);

    scene.holdModifiers(0x10000); // Caps Lock is no modifier here
    EXPECT_EQ(kind("a"), std::nullopt);
    EXPECT_EQ(keys(), 1);
    scene.holdModifiers(platform::ModifierFlag::shift);
    EXPECT_EQ(kind("a"), DAWInsertError::Kind::changed);
    scene.holdModifiers(0);
    setup.simulated.permissions.setAccessibility(false);
    EXPECT_EQ(kind("a"), DAWInsertError::Kind::permission);
    setup.simulated.permissions.setAccessibility(true);
    setup.simulated.workspace.clearFront();
    EXPECT_EQ(kind("a"), DAWInsertError::Kind::changed);
    EXPECT_EQ(keys(), 0);
}
