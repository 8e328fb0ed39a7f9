// The Studio Pro bridge end to end: the application's connection on a real JACK server, the real
// probe device (device script, surface and component) under node behind the project's relay, the
// effect editor as a rendered scene read by the simulated recogniser. Studio Pro's device scripts
// cannot load an effect, so every insert that gets that far ends in the probe's refusal. Time is
// virtual: the waits of the bridge move the probe's clock, so none depends on the machine's speed.

#include "Orrelin/Bridges/StudioPro/StudioProConnectionView.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Json.h"
#include "StudioProWorld.h"

#include <future>
#include <gtest/gtest.h>

// The snapshots' `slots` are read here; Qt's keyword macro of that name is not used.
#undef slots

using namespace qel;
using namespace qel::test;
using Kind = DAWInsertError::Kind;

namespace {

const std::vector<std::string> fiveInserts{"EQ", "Comp", "Delay", "Reverb", "Limiter"};

std::string model(const std::vector<std::string>& inserts, const std::string& focus = "[]") {
    return studioProModel(inserts, focus);
}

std::vector<std::string> probeInserts(StudioProProbe& probe) {
    auto state = json::parse(probe.state());
    std::vector<std::string> labels;
    for (const auto& insert : state.at("channels").asArray()[1].at("inserts").asArray())
        labels.push_back(insert.at("label").asString());
    return labels;
}

// Lets time pass until the application's status file shows the probe's channel with this many
// inserts and this editor focus: the probe reports on its next idle call after the model changed.
void settle(StudioProConnection& connection, StudioProProbe& probe, std::size_t inserts,
            std::size_t focus = 0) {
    EXPECT_TRUE(probe.advanceUntil([&] {
        try {
            auto report = connection.status();
            auto snapshot = connection.snapshot(report.find("snapshot"));
            return snapshot.slots.size() == inserts && report.at("editor_focus").asArray().size() == focus;
        } catch (const std::exception&) {
            return false;
        }
    })) << "the probe's report never showed "
        << inserts << " inserts";
}

struct Outcome {
    std::optional<DAWInsertPlan> plan;
    std::optional<DAWInsertError> error;
    std::string other;
};

// Runs the insert on its own thread, as the application's worker queue does; its waits move the time.
Outcome runInsert(StudioProConnection& connection, StudioProHost& host) {
    auto work = std::async(std::launch::async, [&] {
        Outcome outcome;
        try {
            outcome.plan = connection.insert(StudioProHost::proQ(), {"EQ"}, host.pid);
        } catch (const DAWInsertError& error) {
            outcome.error = error;
        } catch (const std::exception& error) {
            outcome.other = error.what();
        }
        return outcome;
    });
    return work.get();
}

struct World {
    World() { host.clock.connection = &connection; }
    ~World() { host.clock.connection = nullptr; }
    StudioProHost host;
    JackServer server;
    platform::linux_impl::JackMidiPorts ports{server.name()};
    StudioProConnection connection{host.environment(ports)};
};

} // namespace

TEST(StudioProEndToEnd, ConnectsAndSaysThatStudioProCannotLoadTheEffect) {
    World w;
    ASSERT_TRUE(w.server.started()) << w.server.log();
    StudioProConnectionViewModel view;
    auto actions = StudioProConnectionViewModel::actionsFor(w.connection);
    // The ports stand before Studio Pro's device has answered.
    view.connect(actions);
    EXPECT_EQ(
        view.message,
        "Die Ports sind bereit. Starte Studio Pro nach einem Skript-Update neu und prüfe die Verbindung.");
    for (const auto& name : StudioProConnection::deviceFiles())
        EXPECT_EQ(
            w.host.home.read(
                "Library/Application Support/Fender/Studio Pro 8/User Devices/QELMedia/OrrelinProbe/" + name),
            files::readWhole(std::filesystem::path(QEL_FENDER_DEVICE_DIR) / name));

    StudioProProbe probe(w.server, w.host.clock);
    probe.command(model(fiveInserts));
    settle(w.connection, probe, 5);
    view.check(actions);
    EXPECT_EQ(view.message, "Fender Studio Pro ist verbunden.");
    // The probe describes the channel from the surface model: its name, kind and format.
    auto reported = w.connection.snapshot(w.connection.status().find("snapshot"));
    EXPECT_EQ(reported.label, "Vocals");
    EXPECT_EQ(reported.type, "AudioTrack");
    EXPECT_EQ(reported.stereo, 1.0);
    EXPECT_EQ(reported.index, 1);
    EXPECT_EQ(reported.slots[4].label, "Limiter");

    // Prepared and checked, the insert reaches the probe, which says it cannot load the effect.
    auto first = runInsert(w.connection, w.host);
    ASSERT_TRUE(first.error) << first.other;
    EXPECT_EQ(first.error->kind(), Kind::unavailable);
    EXPECT_EQ(std::string(first.error->what()), studioProCannotLoad("Pro-Q 3", "Vocals"));
    EXPECT_EQ(probeInserts(probe), fiveInserts);
    EXPECT_FALSE(w.connection.isBusy());

    // The editor of the last insert is open: no tab is read, and the answer is the same.
    probe.command("{\"op\":\"focus\",\"slots\":[4]}");
    settle(w.connection, probe, 5, 1);
    auto behindLast = runInsert(w.connection, w.host);
    ASSERT_TRUE(behindLast.error) << behindLast.other;
    EXPECT_EQ(std::string(behindLast.error->what()), studioProCannotLoad("Pro-Q 3", "Vocals"));
    EXPECT_EQ(w.host.recognizer.calls(), 0);

    view.disconnect(actions);
    EXPECT_EQ(view.message, "Fender-Verbindung getrennt.");
    EXPECT_THROW(w.connection.status(), DAWInsertError);
}

TEST(StudioProEndToEnd, AnOpenEditorIsReadButNothingIsLoadedOrDragged) {
    World w;
    ASSERT_TRUE(w.server.started()) << w.server.log();
    w.connection.start();
    StudioProProbe probe(w.server, w.host.clock);
    probe.command(model(fiveInserts, "[1]"));
    settle(w.connection, probe, 5, 1);
    StudioProEditor editor(w.host, "Vocals", fiveInserts, 1, &probe);

    auto outcome = runInsert(w.connection, w.host);
    ASSERT_TRUE(outcome.error) << outcome.other;
    EXPECT_EQ(std::string(outcome.error->what()), studioProCannotLoad("Pro-Q 3", "Vocals"));
    // The tabs were read to place the effect; with nothing loaded, nothing is dragged.
    EXPECT_GT(w.host.recognizer.calls(), 0);
    EXPECT_EQ(probeInserts(probe), fiveInserts);
    EXPECT_EQ(editor.inserts(), fiveInserts);
    EXPECT_FALSE(w.host.scene.buttonDown(platform::MouseButton::left));
}

TEST(StudioProEndToEnd, RefusalsEndTheInsertWithTheirText) {
    World w;
    ASSERT_TRUE(w.server.started()) << w.server.log();
    w.connection.start();
    StudioProProbe probe(w.server, w.host.clock);

    // The editor of insert 2 is open, but no editor window shows its tabs: nothing is sent.
    probe.command(model(fiveInserts, "[1]"));
    settle(w.connection, probe, 5, 1);
    auto noTabs = runInsert(w.connection, w.host);
    ASSERT_TRUE(noTabs.error) << noTabs.other;
    EXPECT_STREQ(noTabs.error->what(), StudioProEditorTabs::unreadableTabsMessage);
    EXPECT_EQ(probeInserts(probe), fiveInserts);

    // The user opens another editor while the insert command travels: the probe refuses it.
    probe.command(model(fiveInserts));
    settle(w.connection, probe, 5);
    probe.command("{\"op\":\"onInsert\",\"focus\":[3]}");
    auto focusChanged = runInsert(w.connection, w.host);
    ASSERT_TRUE(focusChanged.error) << focusChanged.other;
    EXPECT_STREQ(focusChanged.error->what(),
                 "Die offenen Effekteditoren in Fender haben sich geändert. Prüfe den "
                 "Kanal und klicke erneut auf «Einsetzen».");
    EXPECT_EQ(probeInserts(probe), fiveInserts);

    // A channel whose format the surface does not tell is not described: the selection text.
    std::string unknownFormat = model(fiveInserts);
    unknownFormat.replace(unknownFormat.rfind("\"stereo\":1"), 10, "\"stereo\":null");
    probe.command(unknownFormat);
    EXPECT_TRUE(probe.advanceUntil([&] {
        try {
            const auto report = w.connection.status();
            const auto* snapshot = report.find("snapshot");
            return !snapshot || snapshot->isNull();
        } catch (const std::exception&) {
            return false;
        }
    }));
    auto noFormat = runInsert(w.connection, w.host);
    ASSERT_TRUE(noFormat.error) << noFormat.other;
    EXPECT_STREQ(noFormat.error->what(), StudioProConnection::selectionMessage);

    // A full channel: the plan refuses before any insert command.
    std::vector<std::string> sixteen;
    for (int i = 1; i <= 16; ++i)
        sixteen.push_back("FX " + std::to_string(i));
    probe.command(model(sixteen));
    settle(w.connection, probe, 16);
    auto full = runInsert(w.connection, w.host);
    ASSERT_TRUE(full.error) << full.other;
    EXPECT_EQ(full.error->kind(), Kind::noFreeSlot);
    EXPECT_EQ(probeInserts(probe).size(), 16u);

    // The probe's clock is ahead: the preparation arrives expired.
    probe.command(model(fiveInserts));
    settle(w.connection, probe, 5);
    probe.command("{\"op\":\"clock\",\"offset\":10}");
    auto expired = runInsert(w.connection, w.host);
    ASSERT_TRUE(expired.error) << expired.other;
    EXPECT_EQ(expired.error->kind(), Kind::changed);
    probe.command("{\"op\":\"clock\",\"offset\":0}");

    // The probe falls silent: its last status report grows stale. A second insert meanwhile is refused.
    probe.command("{\"op\":\"quiet\",\"on\":true}");
    auto work = std::async(std::launch::async, [&] { return runInsert(w.connection, w.host); });
    while (!w.connection.isBusy())
        std::this_thread::yield();
    try {
        w.connection.insert(StudioProHost::proQ(), {"EQ"}, w.host.pid);
        ADD_FAILURE() << "a second insert ran";
    } catch (const DAWInsertError& error) {
        EXPECT_STREQ(error.what(), StudioProConnection::busyMessage);
    }
    auto stale = work.get();
    ASSERT_TRUE(stale.error) << stale.other;
    EXPECT_STREQ(stale.error->what(), StudioProConnection::setupMessage);
    EXPECT_FALSE(w.connection.isBusy());
    EXPECT_EQ(probeInserts(probe), fiveInserts);
}
