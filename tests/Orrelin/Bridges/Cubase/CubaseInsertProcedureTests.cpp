// The insert procedure's checks of the script's answers, with a small script of the test's own that
// answers each request by writing the feedback files, on a simulated MIDI network.
#include "Orrelin/Bridges/Cubase/CubaseConnection.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Files.h"
#include "support/SimulatedClock.h"
#include "support/SimulatedMidiNetwork.h"
#include "support/SimulatedPermissions.h"
#include "support/SimulatedWorkspace.h"
#include "support/TempDir.h"
#include "support/cubase/CubaseFixtures.h"
#include "support/sim/SimulatedUiScene.h"
#include "support/sim/VirtualTime.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using K = DAWInsertError::Kind;

namespace {

// The bridge's clock; every pause first lets the test's script answer.
class ScriptClock final : public platform::Clock {
public:
    MonotonicTime now() const override { return base.now(); }
    WallTime wallNow() const override { return base.wallNow(); }
    bool sleep(Duration duration, std::stop_token stop = {}) override {
        if (!base.sleep(duration, stop))
            return false;
        if (onSleep)
            onSleep();
        return true;
    }
    SimulatedClock base;
    std::function<void()> onSleep;
};

struct ScriptedCubase {
    ScriptedCubase() {
        locations.home = dir.path();
        locations.applicationSupport = dir.path() / "data";
        locations.script = fs::path(QEL_RESOURCE_SOURCE) / "Cubase/QELMedia_Orrelin.js";
        pid = workspace.start(std::string("com.steinberg.cubase16"), "Cubase");
        connection = std::make_unique<CubaseConnection>(
            DAWTarget::cubase, CubaseConnection::Services{clock, network, workspace, scene, permissions},
            locations);
        clock.onSleep = [this] { answer(); };
        connection->start();
        status = json::parse(R"({"version":1,"bridge_revision":2,"kind":"status","instance":"I1",
            "host_version":"16.0.20","end_placement":1,"anchor_placement":1,"foreign_editor_check":1,
            "named_editor_check":1})");
        store("status", status);
    }

    double now() const { return std::chrono::duration<double>(clock.wallNow().time_since_epoch()).count(); }
    void store(const std::string& name, json::Value object) {
        object.set("version", 1);
        object.set("bridge_revision", 2);
        object.set("instance", "I1");
        object.set("received_at", now());
        files::writeAtomically(connection->directory() / (name + ".json"),
                               json::write(object, json::Style::compact));
    }

    // Answers the requests sent since the last pause; the status stays fresh.
    void answer() {
        store("status", status);
        const auto frames = network.sent("Orrelin Cubase");
        for (; handled < frames.size(); ++handled) {
            const std::string frame(frames[handled].begin(), frames[handled].end());
            const auto request = json::parse(frame.substr(6, frame.size() - 7));
            requests.push_back(request);
            const auto& action = request.at("action").asString();
            if (action == "prepare" && onPrepare)
                onPrepare(request);
            if (action == "insert" && onInsert)
                onInsert(request);
        }
    }

    // The usual answers: prepared for `before` and `slot`, `pages` pages of `perPage` entries with
    // Pro Verb last, and a receipt of the load into the slot.
    void standard(const CubaseSnapshot& before, int slot, int pages = 1, int perPage = 1) {
        onPrepare = [=, this](const json::Value& request) {
            const auto id = request.at("id").asString();
            for (int p = 0; p < pages; ++p) {
                json::Array entries;
                for (int e = 0; e < perPage; ++e)
                    entries.push_back(json::parse(R"({"mPluginName":"Pro Verb","mPluginVendor":"Acme Audio",
                        "mFormatVersion":"VST3","mSubCategories":"Fx","mPluginUID":"UV"})"));
                auto page = json::Value::object();
                page.set("kind", "catalog");
                page.set("index", p);
                page.set("token", id);
                page.set("entries", json::Value(std::move(entries)));
                store("catalog-" + std::to_string(p), page);
            }
            auto reply = json::Value::object();
            reply.set("kind", "prepared");
            reply.set("id", id);
            reply.set("token", id);
            reply.set("slot", slot);
            reply.set("pages", pages);
            reply.set("snapshot", before.toJSON());
            if (preparedExtra)
                preparedExtra(reply);
            store("prepared", reply);
        };
        onInsert = [=, this](const json::Value& request) {
            auto after = before;
            auto& loaded = after.slots[static_cast<std::size_t>(slot)];
            loaded.state = "occupied";
            loaded.name = "Pro Verb";
            loaded.effect = 9;
            loaded.children = {"NEW"};
            auto receipt = json::Value::object();
            receipt.set("kind", "receipt");
            receipt.set("id", request.at("id").asString());
            receipt.set("state", receiptState);
            receipt.set("slot", slot);
            auto plugin = json::Value::object();
            plugin.set("mPluginUID", "UV");
            receipt.set("plugin", std::move(plugin));
            receipt.set("before", before.toJSON());
            receipt.set("after", after.toJSON());
            store("receipt", receipt);
        };
    }

    Plugin proVerb() const {
        Plugin p;
        p.name = "Pro Verb";
        p.manufacturer = "Acme Audio";
        p.id = Plugin::identity(p.name, p.manufacturer);
        p.installations.emplace_back("/Library/Audio/Plug-Ins/VST3/Pro Verb.vst3", PluginFormat::vst3, "1.0",
                                     "x", std::vector<std::string>{});
        return p;
    }

    std::string insert() {
        try {
            connection->insert(proVerb(), {"Hall"}, pid, std::nullopt);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "ok";
    }

    TempDir dir;
    ScriptClock clock;
    SimulatedMidiNetwork network{clock};
    SimulatedWorkspace workspace;
    sim::VirtualTime sceneTime;
    sim::SimulatedUiScene scene{sceneTime};
    SimulatedPermissions permissions{clock};
    CubaseConnection::Locations locations;
    platform::Pid pid = 0;
    std::unique_ptr<CubaseConnection> connection;
    json::Value status;
    std::size_t handled = 0;
    std::vector<json::Value> requests;
    std::function<void(const json::Value&)> onPrepare, onInsert;
    std::function<void(json::Value&)> preparedExtra;
    std::string receiptState = "done";
};

} // namespace

TEST(CubaseInsertProcedure, LoadsIntoThePreparedSlotAndRefusesASecondInsertMeanwhile) {
    ScriptedCubase daw;
    daw.standard(mixConsole({0, 1}), 2, 3, 20);
    std::string second;
    daw.onInsert = [&, first = daw.onInsert](const json::Value& request) {
        second = daw.insert();
        first(request);
    };
    EXPECT_EQ(daw.insert(), "ok");
    EXPECT_EQ(second, "Cubase verarbeitet noch einen Insert.");
    ASSERT_EQ(daw.requests.size(), 2u);
    EXPECT_EQ(daw.requests[0].at("check_other_editors"), json::Value(true));
    EXPECT_FALSE(daw.requests[0].contains("editor_slot"));
    EXPECT_EQ(daw.requests[1].at("plugin_uid").asString(), "UV");
    // Once it ended, the next insert runs.
    EXPECT_EQ(daw.insert(), "ok");
}

TEST(CubaseInsertProcedure, RefusesPagesOutsideTheLimitsAndUnconfirmedLoads) {
    const auto setup = SteinbergBridgeConfiguration(DAWTarget::cubase).setupMessage();
    for (const auto& [pages, perPage, expected] :
         {std::tuple{0, 1, setup}, {821, 1, setup}, {1, 21, DAWInsertError::message(K::changed)}}) {
        ScriptedCubase daw;
        daw.standard(mixConsole({0}), 1, 1, perPage);
        daw.preparedExtra = [pages = pages](json::Value& reply) { reply.set("pages", pages); };
        EXPECT_EQ(daw.insert(), expected) << pages << " pages of " << perPage;
        EXPECT_EQ(daw.requests.size(), 1u);
    }
    ScriptedCubase unconfirmed;
    unconfirmed.standard(mixConsole({0}), 1);
    unconfirmed.receiptState = "unconfirmed";
    EXPECT_EQ(unconfirmed.insert(), DAWInsertError::message(K::unconfirmed));

    ScriptedCubase wrongSlot;
    wrongSlot.standard(mixConsole({0}), 3);
    EXPECT_EQ(wrongSlot.insert(), DAWInsertError::message(K::changed));
    EXPECT_EQ(wrongSlot.requests.size(), 1u);
}

TEST(CubaseInsertProcedure, IgnoresAStalePreparedReplyAndGivesUpAfterFortyPolls) {
    ScriptedCubase daw;
    auto stale = json::Value::object();
    stale.set("kind", "prepared");
    stale.set("id", "OLD");
    stale.set("token", "OLD");
    stale.set("slot", 1);
    daw.store("prepared", stale);
    const auto start = daw.clock.now();
    EXPECT_EQ(daw.insert(), SteinbergBridgeConfiguration(DAWTarget::cubase).setupMessage());
    EXPECT_EQ(daw.clock.now() - start, std::chrono::milliseconds(4000));
}

TEST(CubaseInsertProcedure, AnOlderScriptOrAnotherProcessIsRefusedBeforeAnyRequest) {
    ScriptedCubase older;
    older.status.set("named_editor_check", 0);
    older.store("status", older.status);
    EXPECT_EQ(older.insert(),
              "Cubase ist verbunden und verwendet noch eine ältere Version des Vellumo-Skripts. "
              "Öffne in Cubase «Studio \u2192 MIDI Remote Manager», lade die Skripte neu und klicke "
              "erneut auf «Einsetzen».");
    EXPECT_TRUE(older.requests.empty());

    ScriptedCubase twice;
    twice.workspace.start(std::string("com.steinberg.cubase16"), "Cubase");
    EXPECT_EQ(twice.insert(), DAWInsertError::message(K::selection));
    EXPECT_TRUE(twice.requests.empty());
}
