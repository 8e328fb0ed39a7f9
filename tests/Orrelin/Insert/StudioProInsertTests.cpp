// A card insert into Fender Studio Pro through the application as `main` assembles it: the real
// probe device scripts under node behind the project's JACK relay, on the application's real
// "Orrelin Fender Probe" port of a JACK server the test starts. The clock is the test's: each wait
// of the bridge moves the probe host's clock once the probe has read what was sent.

#include "../Bridges/StudioPro/StudioProWorld.h"
#include "AppInsertTesting.h"
#include "Orrelin/Bridges/StudioPro/StudioProConnection.h"
#include "PluginCore/Support/Json.h"

// The snapshots' `slots` are read here; Qt's keyword macro of that name is not used.
#undef slots

namespace qel::test {
namespace {

using Names = std::vector<std::string>;
const Names fiveInserts{"EQ", "Comp", "Delay", "Reverb", "Limiter"};

class StudioProInsertTest : public AppInsertTest {
protected:
    StudioProInsertTest() {
        plugin = StudioProHost::proQ();
        plugin.id = Plugin::identity(plugin.name, plugin.manufacturer);
        const auto bundle = writeStudioProBundle(env.home, "Studio Pro", "8.2.0");
        pid = env.simulated.workspace.start("com.fender.studioapp", "Studio Pro", true, bundle.string());
        env.simulated.uiScene.app(pid, "com.fender.studioapp", "Studio Pro");
        env.simulated.permissions.setAccessibility(true);
    }
    ~StudioProInsertTest() override {
        clock.connection = nullptr;
        stopApp();
        probe.reset();
    }

    // The application's connection opens its port, then the probe connects to it with this session.
    void openStudioPro(const Names& inserts) {
        startApp(clock, {.midiPorts = &ports});
        connection = connections().studioPro.get();
        ASSERT_NE(connection, nullptr);
        connection->start();
        clock.connection = connection;
        probe = std::make_unique<StudioProProbe>(server, clock);
        probe->command(studioProModel(inserts));
        // The probe reports on its next idle call after the model changed.
        EXPECT_TRUE(probe->advanceUntil([&] {
            try {
                return connection->snapshot(connection->status().find("snapshot")).slots.size() ==
                       inserts.size();
            } catch (const std::exception&) {
                return false;
            }
        }));
    }

    Names probeInserts() {
        Names labels;
        const auto state = json::parse(probe->state());
        for (const auto& insert : state.at("channels").asArray()[1].at("inserts").asArray())
            labels.push_back(insert.at("label").asString());
        return labels;
    }

    StudioProClock clock;
    JackServer server;
    platform::linux_impl::JackMidiPorts ports{server.name()};
    StudioProConnection* connection = nullptr;
    std::unique_ptr<StudioProProbe> probe;
    platform::Pid pid = 0;
    Plugin plugin;
};

TEST_F(StudioProInsertTest, ACardInsertEndsWithTheProbesRefusalToLoad) {
    ASSERT_TRUE(server.started()) << server.log();
    openStudioPro(fiveInserts);
    insertFromCard(plugin, {"EQ"});
    EXPECT_FALSE(controller().succeeded());
    EXPECT_EQ(controller().message(), studioProCannotLoad("Pro-Q 3", "Vocals"));
    EXPECT_EQ(probeInserts(), fiveInserts);
}

TEST_F(StudioProInsertTest, AnEditorOpenedMeanwhileIsRefusedWithItsText) {
    ASSERT_TRUE(server.started()) << server.log();
    openStudioPro(fiveInserts);
    probe->command("{\"op\":\"onInsert\",\"focus\":[3]}");
    insertFromCard(plugin, {"EQ"});
    EXPECT_FALSE(controller().succeeded());
    EXPECT_EQ(controller().message(), "Die offenen Effekteditoren in Fender haben sich geändert. Prüfe den "
                                      "Kanal und klicke erneut auf «Einsetzen».");
    EXPECT_EQ(probeInserts(), fiveInserts);
}

} // namespace
} // namespace qel::test
