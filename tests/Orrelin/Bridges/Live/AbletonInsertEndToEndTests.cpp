// The application's Live bridge against the real remote script in python3, through the real
// exchange files in a temporary home folder.
#include "LiveHarness.h"
#include "Orrelin/Bridges/Live/AbletonMessages.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Json.h"
#include "support/LiveDatabase.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using K = DAWInsertError::Kind;

namespace {

const char* const verbURI = "query:Plugins#VST3:Acme%20Audio:Pro%20Verb";

Plugin proVerb(PluginFormat format, const std::string& path) {
    Plugin p;
    p.name = "Pro Verb";
    p.manufacturer = "Acme Audio";
    p.id = Plugin::identity(p.name, p.manufacturer);
    p.installations.emplace_back(path, format, "1.0", "com.acme.verb", std::vector<std::string>{"arm64"});
    return p;
}

// A track "Vocals" with `count` devices, the browser holding `plugins`.
std::string scenario(int count, const char* selected, const std::string& plugins,
                     const std::string& extra = "") {
    std::string devices;
    for (int i = 0; i < count; ++i)
        devices +=
            std::string(i ? "," : "") + "{\"name\":\"Dev " + std::to_string(i) + "\",\"class_name\":\"Eq8\"}";
    return "{\"tracks\":[{\"name\":\"Vocals\",\"devices\":[" + devices + "]},{\"name\":\"Bass\"}]," +
           "\"selected_device\":" + selected + ",\"plugins\":[{\"name\":\"VST3\",\"children\":[" + plugins +
           "]}]" + extra + "}";
}

std::string item(const std::string& name, const std::string& uri) {
    return "{\"name\":\"" + name + "\",\"uri\":\"" + uri + "\"}";
}

struct Outcome {
    std::optional<DAWInsertPlan> plan;
    std::optional<K> kind;
    std::string message;
};

Outcome insert(LiveWorld& world, const Plugin& plugin) {
    Outcome outcome;
    try {
        outcome.plan = world.connection->insert(plugin, {"Hall"}, world.livePid);
    } catch (const DAWInsertError& error) {
        outcome.kind = error.kind();
        outcome.message = error.what();
    }
    return outcome;
}

std::vector<std::string> trackDevices(LiveWorld& world, int track = 0) {
    const auto state = json::parse(world.ask("state"));
    std::vector<std::string> names;
    for (const auto& device :
         state.at("tracks").asArray()[static_cast<std::size_t>(track)].at("devices").asArray())
        names.push_back(device.at("name").asString());
    return names;
}

} // namespace

TEST(LiveEndToEnd, InstallsIntoTheRelocatedLibraryAndInsertsBehindTheSelectedDevice) {
    LiveWorld world;
    world.relocateUserLibrary(world.home / "Volumes/Audio/Ableton/User Library");
    world.connection->install();
    EXPECT_TRUE(fs::is_regular_file(world.userLibrary() / "Remote Scripts/QEL_Orrelin/bridge.py"));
    EXPECT_FALSE(fs::exists(world.home / "Music/Ableton/User Library"));
    EXPECT_EQ(permissions(world.exchange()), 0700u);
    EXPECT_FALSE(world.connection->isConnected());

    world.startLive(scenario(3, "1", item("Pro Verb", verbURI)));
    EXPECT_TRUE(world.connection->isConnected());
    const auto outcome =
        insert(world, proVerb(PluginFormat::vst3, "/Library/Audio/Plug-Ins/VST3/Pro Verb.vst3"));
    ASSERT_TRUE(outcome.plan) << outcome.message;
    EXPECT_EQ(outcome.plan->slotIndex, 2);
    EXPECT_EQ(outcome.plan->shiftedEffectCount, 1);
    EXPECT_EQ(trackDevices(world), (std::vector<std::string>{"Dev 0", "Dev 1", "Pro Verb", "Dev 2"}));
    // The script took the request away; only the replies stay.
    EXPECT_FALSE(fs::exists(world.exchange() / "request.json"));
}

TEST(LiveEndToEnd, IntoAnEmptyChainAndAtTheEnd) {
    for (const auto& [count, selected, slot] : {std::tuple{0, "null", 0}, std::tuple{2, "null", 2}}) {
        LiveWorld world;
        world.connection->install();
        world.startLive(scenario(count, selected, item("Pro Verb", verbURI)));
        const auto outcome =
            insert(world, proVerb(PluginFormat::vst3, "/Library/Audio/Plug-Ins/VST3/Pro Verb.vst3"));
        ASSERT_TRUE(outcome.plan) << outcome.message;
        EXPECT_EQ(outcome.plan->slotIndex, slot);
        EXPECT_EQ(outcome.plan->shiftedEffectCount, 0);
        EXPECT_EQ(trackDevices(world).back(), "Pro Verb");
    }
}

TEST(LiveEndToEnd, PlacedAtTheEndIsReportedNotConfirmed) {
    LiveWorld world;
    world.connection->install();
    world.startLive(scenario(3, "0", item("Pro Verb", verbURI), ",\"load\":\"at_end\""));
    const auto outcome =
        insert(world, proVerb(PluginFormat::vst3, "/Library/Audio/Plug-Ins/VST3/Pro Verb.vst3"));
    EXPECT_EQ(outcome.kind, K::unavailable);
    EXPECT_EQ(outcome.message, ableton::placedAtEndMessage("Pro Verb", "Vocals"));
    EXPECT_EQ(trackDevices(world).back(), "Pro Verb");
}

TEST(LiveEndToEnd, ASelectionChangedAfterPrepareSendsNoInsert) {
    LiveWorld world;
    world.connection->install();
    world.startLive(scenario(2, "0", item("Pro Verb", verbURI), ",\"after_prepare\":[\"rename_track\"]"));
    const auto outcome =
        insert(world, proVerb(PluginFormat::vst3, "/Library/Audio/Plug-Ins/VST3/Pro Verb.vst3"));
    EXPECT_EQ(outcome.kind, K::changed);
    EXPECT_EQ(outcome.message, DAWInsertError::message(K::changed));
    const auto state = json::parse(world.ask("state"));
    EXPECT_TRUE(state.at("loaded").asArray().empty());
    EXPECT_FALSE(fs::exists(world.exchange() / "request.json"));
}

TEST(LiveEndToEnd, StaleRepliesOfAnEarlierRunAreIgnored) {
    LiveWorld world;
    world.connection->install();
    const std::string stale =
        R"({"version":1,"host":"ableton-live","instance":"11111111-2222-4333-8444-555555555555",)";
    std::ofstream(world.exchange() / "receipt.json")
        << stale << R"("id":"x","state":"failed","error":"old"})";
    std::ofstream(world.exchange() / "prepared.json") << stale << R"("id":"x","token":"x","index":0})";
    world.startLive(scenario(1, "0", item("Pro Verb", verbURI)));
    const auto outcome =
        insert(world, proVerb(PluginFormat::vst3, "/Library/Audio/Plug-Ins/VST3/Pro Verb.vst3"));
    ASSERT_TRUE(outcome.plan) << outcome.message;
    EXPECT_EQ(outcome.plan->slotIndex, 1);
}

TEST(LiveEndToEnd, TheScriptDropsForeignAndExpiredRequests) {
    LiveWorld world;
    world.connection->install();
    world.startLive(scenario(1, "null", item("Pro Verb", verbURI)));
    const std::string instance = world.connection->read("status").at("instance").asString();
    const double now = world.clock.wallSeconds();
    const std::string base =
        R"({"action":"prepare","formats":["VST3"],"vendor_keys":["acmeaudio"],"id":"R1",)";
    const std::vector<std::string> requests{
        base + R"("instance":"11111111-2222-4333-8444-555555555555","expires":)" + std::to_string(now + 4) +
            "}",
        base + R"("instance":")" + instance + R"(","expires":)" + std::to_string(now - 1) + "}"};
    for (const auto& request : requests) {
        std::ofstream(world.exchange() / "request.json") << request;
        world.advance(0.3);
        EXPECT_FALSE(fs::exists(world.exchange() / "request.json")) << request;
        EXPECT_FALSE(fs::exists(world.exchange() / "prepared.json")) << request;
        EXPECT_FALSE(fs::exists(world.exchange() / "receipt.json")) << request;
    }
}

TEST(LiveEndToEnd, AVST2PlugInFoundThroughLivesDatabase) {
    for (const int filler : {0, 4097}) {
        LiveWorld world;
        const fs::path bundle =
            livefixtures::vstBundle(world.home / "Library/Audio/Plug-Ins/VST/Pro Verb.vst");
        const fs::path database =
            world.home / "Library/Application Support/Ableton/Live Database/Live-plugins-1.db";
        fs::create_directories(database.parent_path());
        using livefixtures::sqlText;
        std::string sql =
            livefixtures::schemaSQL() +
            livefixtures::rowSQL(1, "'PV Engine'", "'Acme Audio'", "'device:vst:audiofx:1347'",
                                 sqlText(bundle.string()), sqlText(livefixtures::fingerprint()));
        if (filler)
            sql += "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                   std::to_string(filler) +
                   ") INSERT INTO plugins SELECT 2, 'Filler ' || i, 'Other', 'device:vst:audiofx:' || i, 1, "
                   "1 FROM n;\n"
                   "INSERT INTO plugin_modules VALUES (2, '/elsewhere/Filler.vst', 'f', 1);\n"
                   "INSERT INTO plugin_domains VALUES (2, 'local', '', 1);\n";
        livefixtures::runSQL(database, sql);
        world.connection->install();
        // Live lists the VST2 plug-in under its own name, which only the database ties to the bundle.
        world.startLive(scenario(1, "0", item("PV Engine", "query:Plugins#VST:Local:PV%20Engine")));
        const auto outcome = insert(world, proVerb(PluginFormat::vst, bundle.string()));
        if (filler == 0) {
            ASSERT_TRUE(outcome.plan) << outcome.message;
            EXPECT_EQ(trackDevices(world), (std::vector<std::string>{"Dev 0", "PV Engine"}));
        } else {
            // 4,098 rows in all: the database is not trusted, so nothing ties the entry to the plug-in.
            EXPECT_EQ(outcome.message, ableton::notAssignedMessage("Pro Verb"));
            EXPECT_TRUE(json::parse(world.ask("state")).at("loaded").asArray().empty());
        }
    }
}

TEST(LiveEndToEnd, NoScriptRunningGivesTheConnectMessage) {
    LiveWorld world;
    const auto outcome = insert(world, proVerb(PluginFormat::vst3, "/x.vst3"));
    EXPECT_EQ(outcome.message, ableton::connectMessage);
    EXPECT_EQ(world.clock.base.totalSlept(), std::chrono::milliseconds(900));
    // Another Live version, or a pid the caller did not mean.
    Outcome other;
    try {
        world.connection->insert(proVerb(PluginFormat::vst3, "/x.vst3"), {"Hall"}, world.livePid + 1);
    } catch (const DAWInsertError& error) {
        other.message = error.what();
    }
    EXPECT_EQ(other.message, ableton::wrongLiveMessage);
}
