// The feedback receiver, the readers of the feedback files and the interpretation of the script's
// answers, on a simulated MIDI network with real files in a temporary folder.
#include "Orrelin/Bridges/Cubase/CubaseConnection.h"
#include "Platform/Cancelled.h"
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
#include <random>
#include <unistd.h>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using K = DAWInsertError::Kind;
using namespace std::chrono_literals;

namespace {

// Runs a hook of the test when the port pair is being opened.
class HookedPorts final : public platform::MidiPorts {
public:
    explicit HookedPorts(platform::MidiPorts& inner) : inner_(inner) {}
    std::unique_ptr<platform::MidiClient> createClient(const std::string& name) override {
        if (auto run = std::exchange(hook, {}))
            run();
        return inner_.createClient(name);
    }
    std::function<void()> hook;

private:
    platform::MidiPorts& inner_;
};

struct Exchange {
    explicit Exchange(DAWTarget target = DAWTarget::cubase) {
        locations.home = dir.path();
        locations.applicationSupport = dir.path() / "data";
        locations.script = fs::path(QEL_RESOURCE_SOURCE) / "Cubase/QELMedia_Orrelin.js";
        connection = std::make_unique<CubaseConnection>(
            target, CubaseConnection::Services{clock, ports, workspace, scene, permissions}, locations);
    }

    double now() const { return std::chrono::duration<double>(clock.wallNow().time_since_epoch()).count(); }
    // A feedback file as the receiver would have written it now.
    void store(const std::string& name, json::Value object) {
        object.set("received_at", now());
        files::writeAtomically(connection->directory() / (name + ".json"),
                               json::write(object, json::Style::compact));
    }
    json::Value status(const std::string& version = "16.0.20") const {
        auto value = json::parse(R"({"version":1,"bridge_revision":2,"kind":"status","instance":"I1",
            "end_placement":1,"heartbeat":1})");
        value.set("host_version", version);
        return value;
    }
    std::string frame(const std::string& json, DAWSysExProtocol protocol = DAWSysExProtocol::cubase) const {
        return std::string("\xF0\x7DQEL") + static_cast<char>(sysex::feedbackTag(protocol)) + json + "\xF7";
    }

    TempDir dir;
    SimulatedClock clock;
    SimulatedMidiNetwork network{clock};
    HookedPorts ports{network};
    SimulatedWorkspace workspace;
    sim::VirtualTime sceneTime;
    sim::SimulatedUiScene scene{sceneTime};
    SimulatedPermissions permissions{clock};
    CubaseConnection::Locations locations;
    std::unique_ptr<CubaseConnection> connection;
};

std::span<const std::uint8_t> bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

TEST(CubaseFeedbackReceiver, StoresTheLatestObjectOfEachKnownKind) {
    Exchange world;
    fs::create_directories(world.connection->directory());
    CubaseFeedbackReceiver receiver(world.connection->directory(), DAWSysExProtocol::cubase, world.clock);
    std::vector<std::string> receipts;
    receiver.observe([&](const std::string& id) { receipts.push_back(id); });

    const auto dir = world.connection->directory();
    receiver.receive(bytes(world.frame(R"({"version":2,"kind":"status"})") +
                           world.frame(R"({"version":1,"kind":"Status"})") +
                           world.frame(R"({"version":1,"kind":"catalog","index":820})") +
                           world.frame(R"({"version":1,"kind":"catalog","index":819,"received_at":5})")));
    receiver.drain();
    EXPECT_FALSE(fs::exists(dir / "status.json"));
    EXPECT_FALSE(fs::exists(dir / "catalog-820.json"));
    const auto page = json::parse(files::readWhole(dir / "catalog-819.json"));
    EXPECT_DOUBLE_EQ(page.at("received_at").asDouble(), world.now());

    // A frame split over two packets is stored when its end arrives; both receipts announce.
    const auto two = world.frame(R"({"version":1,"kind":"receipt","id":"A"})") +
                     world.frame(R"({"version":1,"kind":"receipt","id":"B"})");
    receiver.receive(bytes(two.substr(0, 20)));
    receiver.drain();
    EXPECT_TRUE(receipts.empty());
    receiver.receive(bytes(two.substr(20)));
    receiver.drain();
    EXPECT_EQ(receipts, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(json::parse(files::readWhole(dir / "receipt.json")).at("id").asString(), "B");
    receiver.receive(bytes(world.frame(R"({"version":1,"kind":"receipt","id":7})")));
    receiver.drain();
    EXPECT_EQ(receipts.size(), 2u);

    CubaseFeedbackReceiver studio(dir, DAWSysExProtocol::studioPro, world.clock);
    bool announced = false;
    studio.observe([&](const std::string&) { announced = true; });
    studio.receive(
        bytes(world.frame(R"({"version":1,"kind":"receipt","id":"C"})", DAWSysExProtocol::studioPro)));
    studio.drain();
    EXPECT_FALSE(announced);
    EXPECT_EQ(json::parse(files::readWhole(dir / "receipt.json")).at("id").asString(), "C");
}

TEST(CubaseFeedbackReceiver, AwaitMoveReceiptGivesUpAfterAHundredIntervals) {
    Exchange world;
    fs::create_directories(world.connection->directory());
    CubaseFeedbackReceiver receiver(world.connection->directory(), DAWSysExProtocol::cubase, world.clock);
    int reads = 0, sends = 0;
    const auto start = world.clock.now();
    const auto result = receiver.awaitMoveReceipt(
        "X", 40ms, [&] { ++sends; },
        [&]() -> std::optional<json::Value> {
            ++reads;
            return std::nullopt;
        });
    EXPECT_FALSE(result);
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(reads, 100);
    EXPECT_EQ(world.clock.now() - start, 4000ms);
    const auto found = receiver.awaitMoveReceipt(
        "X", 40ms, [] {}, [&]() -> std::optional<json::Value> { return json::Value(1); });
    EXPECT_EQ(found, json::Value(1));
}

TEST(CubaseFeedbackReaders, RandomMalformedTruncatedAndOversizedInputIsRefused) {
    Exchange world;
    world.connection->start();
    const auto dir = world.connection->directory();
    CubaseFeedbackReceiver receiver(dir, DAWSysExProtocol::cubase, world.clock);
    std::mt19937 random(20261227);
    const std::vector<std::string> seeds{
        R"({"version":1,"bridge_revision":2,"kind":"status","instance":"I1","host_version":"16.0.1"})",
        R"({"version":1,"bridge_revision":2,"kind":"prepared","id":"A","token":"A","slot":2,"pages":1})",
        R"({"version":1,"bridge_revision":2,"kind":"catalog","index":0,"entries":[{"mPluginName":"x"}]})",
        R"({"version":1,"bridge_revision":2,"kind":"receipt","id":"A","state":"done"})"};
    for (int round = 0; round < 400; ++round) {
        std::string body = seeds[random() % seeds.size()];
        switch (random() % 5) {
        case 0:
            body = body.substr(0, random() % body.size());
            break;
        case 1:
            body[random() % body.size()] = static_cast<char>(random() % 128);
            break;
        case 2:
            body = std::string(1 + random() % 70000, '[');
            break;
        case 3:
            body.insert(body.size() - 1, ",\"pad\":\"" + std::string(random() % 70000, 'p') + "\"");
            break;
        default:
            break;
        }
        auto frame = world.frame(body);
        if (random() % 4 == 0)
            frame.insert(random() % frame.size(), 1, static_cast<char>(0xF8));
        std::size_t at = 0;
        while (at < frame.size()) {
            const std::size_t piece = 1 + random() % 4096;
            receiver.receive(bytes(frame.substr(at, piece)));
            at += piece;
        }
        receiver.drain();
        for (const char* name : {"status", "prepared", "catalog-0", "receipt"}) {
            std::error_code error;
            const auto size = fs::file_size(dir / (std::string(name) + ".json"), error);
            if (!error) {
                EXPECT_LE(size, CubaseFeedbackReceiver::maxFileBytes);
            }
            try {
                const auto object = world.connection->read(name);
                EXPECT_TRUE(object.isObject());
            } catch (const DAWInsertError& e) {
                EXPECT_EQ(std::string(e.what()), world.connection->configuration().setupMessage());
            }
        }
    }
}

TEST(CubaseFeedbackReaders, ReadChecksSizeLinksAgeRevisionAndHost) {
    Exchange world;
    world.connection->start();
    const auto dir = world.connection->directory();
    const auto setup = world.connection->configuration().setupMessage();
    const auto refused = [&](const std::string& name) {
        return thrownText([&] { world.connection->read(name); }) == setup;
    };

    auto padded = world.status();
    world.store("status", padded);
    const auto base = files::readWhole(dir / "status.json").size();
    const std::size_t limit = CubaseFeedbackReceiver::maxFileBytes;
    padded.set("pad", std::string(limit - base - 9, 'p'));
    world.store("status", padded);
    ASSERT_EQ(files::readWhole(dir / "status.json").size(), limit);
    EXPECT_FALSE(refused("status"));
    padded.set("pad", std::string(limit - base - 8, 'p'));
    world.store("status", padded);
    EXPECT_TRUE(refused("status"));

    // A frame at the decoder's limit, its text all "/" (written back as "\/"), is stored with
    // "received_at" and still read.
    {
        CubaseFeedbackReceiver receiver(dir, DAWSysExProtocol::cubase, world.clock);
        auto full = world.status();
        const std::string bare = json::write(full, json::Style::compact);
        const std::size_t room = sysex::maxFrameBytes - 7 - bare.size() - std::string(",\"pad\":\"\"").size();
        const std::string body =
            bare.substr(0, bare.size() - 1) + ",\"pad\":\"" + std::string(room - 1, '/') + "\"}";
        receiver.receive(bytes(world.frame(body)));
        receiver.drain();
        EXPECT_GT(files::readWhole(dir / "status.json").size(), sysex::maxFrameBytes);
        EXPECT_FALSE(refused("status"));
    }

    world.store("receipt", world.status());
    fs::create_symlink(dir / "receipt.json", dir / "prepared.json");
    EXPECT_TRUE(refused("prepared"));

    auto revision = world.status();
    revision.set("bridge_revision", 1);
    world.store("receipt", revision);
    EXPECT_TRUE(refused("receipt"));

    auto old = world.status();
    old.set("received_at", world.now() - 1);
    files::writeAtomically(dir / "status.json", json::write(old, json::Style::compact));
    EXPECT_TRUE(refused("status"));

    world.store("status", world.status());
    world.clock.advance(2900ms);
    EXPECT_NO_THROW(world.connection->status());
    world.clock.advance(100ms);
    EXPECT_EQ(thrownText([&] { world.connection->status(); }), setup);

    world.store("status", world.status("15.0.10"));
    EXPECT_EQ(thrownText([&] { world.connection->status(); }), setup);

    Exchange nuendo(DAWTarget::nuendo);
    nuendo.connection->start();
    nuendo.store("status", nuendo.status("15.0.10"));
    EXPECT_EQ(thrownText([&] { nuendo.connection->status(); }),
              nuendo.connection->configuration().setupMessage());
    auto hosted = nuendo.status("15.0.10");
    hosted.set("host", "nuendo");
    nuendo.store("status", hosted);
    EXPECT_NO_THROW(nuendo.connection->status());
}

TEST(CubaseExchange, CheckErrorTurnsTheScriptsWordsIntoInsertErrors) {
    Exchange world;
    world.connection->start();
    const auto error = [&](const std::string& json) {
        return thrownText([&] { world.connection->checkError(json::parse(json)); });
    };
    EXPECT_EQ(error(R"({"state":"done","error":"x"})"), "");
    EXPECT_EQ(error(R"({"state":"unconfirmed"})"), DAWInsertError::message(K::unconfirmed));
    EXPECT_EQ(error(R"({"error":"Error: request expired"})"), DAWInsertError::message(K::changed));
    EXPECT_EQ(error(R"({"error":"select one audio channel"})"), world.connection->selectionMessage());
    EXPECT_EQ(error(R"({"error":"ambiguous editor after channel change"})"),
              CubaseSnapshot::uncertainEditorMessage);
    EXPECT_EQ(error(R"({"error":"Error: following slot unavailable 17"})"),
              DAWInsertError::message(K::changed));
    EXPECT_EQ(error(R"({"error":"Error: following slot unavailable 3"})"),
              "Lade die MIDI-Remote-Skripte in Cubase neu, damit Vellumo «Am Kettenende einsetzen» anbieten "
              "kann. " +
                  CubaseSnapshot::occupiedSuccessorMessage(3));
    world.store("status", world.status());
    EXPECT_EQ(error(R"({"error":"Error: following slot unavailable 3"})"),
              CubaseSnapshot::occupiedSuccessorMessage(3));
    EXPECT_EQ(error(R"({"error":"no free tail: Kanal voll"})"),
              "Insert 16 ist belegt. Hinter dem letzten Effekt ist kein Platz frei. Kanal voll");
    EXPECT_EQ(error(R"({"error":"no free tail"})"),
              "Insert 16 ist belegt. Hinter dem letzten Effekt ist kein Platz frei.");
    EXPECT_EQ(error(R"({"error":"no free slot"})"), DAWInsertError::message(K::noFreeSlot));
    EXPECT_EQ(error("{}"), "Cubase hat den Auftrag abgebrochen: Keine Bestätigung");
}

TEST(CubaseExchange, SendWrapsTheEnvelopeAndConfirmedPositionsListTheMoves) {
    Exchange world;
    EXPECT_EQ(thrownText([&] { world.connection->send("prepare", "I", json::Value::object(), "ID"); }),
              world.connection->configuration().setupMessage());
    world.connection->start();
    auto fields = json::Value::object();
    fields.set("action", "other");
    fields.set("expires", 1);
    fields.set("offer_end", true);
    world.connection->send("prepare", "I1", fields, "ID1");
    const auto sent = world.network.sent("Orrelin Cubase");
    ASSERT_EQ(sent.size(), 1u);
    const std::string frame(sent[0].begin(), sent[0].end());
    ASSERT_TRUE(frame.starts_with("\xF0\x7DQELC"));
    const auto object = json::parse(frame.substr(6, frame.size() - 7));
    EXPECT_EQ(object.at("action").asString(), "prepare");
    EXPECT_DOUBLE_EQ(object.at("expires").asDouble(), world.now() + 4.0);
    EXPECT_EQ(object.at("instance").asString(), "I1");

    SteinbergMoveJournal journal(mixConsole({2, 3, 4}, 2), 3, 5);
    EXPECT_EQ(CubaseConnection::confirmedPositions(journal), "");
    journal.confirmed = {{2, "Comp", {}, {}}, {1, "EQ", {}, {}}};
    EXPECT_EQ(CubaseConnection::confirmedPositions(journal),
              "Die MixConsole bestätigte «EQ» von Insert 2 auf 3, «Comp» von Insert 3 auf 4. ");
}

TEST(CubaseConnection, InstallsTheScriptOnceAndRefusesADocumentsFolderItCannotWrite) {
    Exchange world;
    world.connection->start();
    const auto installed = world.connection->installedScript();
    EXPECT_EQ(installed, world.dir.path() /
                             "Documents/Steinberg/Cubase/MIDI Remote/Driver Scripts/Local/QELMedia/"
                             "Orrelin/QELMedia_Orrelin.js");
    const auto written = fs::last_write_time(installed);
    world.connection->stop();
    world.connection->start();
    EXPECT_EQ(fs::last_write_time(installed), written);
    EXPECT_EQ(fs::status(world.connection->directory()).permissions() & fs::perms::all, fs::perms::owner_all);

    Exchange nuendo(DAWTarget::nuendo);
    fs::create_directories(nuendo.dir.path() / "Documents/Steinberg/Nuendo");
    fs::permissions(nuendo.dir.path() / "Documents/Steinberg/Nuendo",
                    fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() != 0) {
        EXPECT_EQ(
            thrownText([&] { nuendo.connection->start(); }),
            "Für das MIDI-Remote-Skript braucht diese App Zugriff auf «Dokumente/Steinberg/Nuendo». Prüfe, "
            "ob der Ordner dir gehört und beschreibbar ist. Klicke danach auf «Nuendo verbinden».");
    }
    EXPECT_FALSE(nuendo.connection->isConnected());
    fs::permissions(nuendo.dir.path() / "Documents/Steinberg/Nuendo", fs::perms::owner_all);
    nuendo.connection->start();
    EXPECT_NE(files::readWhole(nuendo.connection->installedScript()).find("Orrelin Nuendo"),
              std::string::npos);
}

TEST(CubaseConnection, RefreshRewritesOnlyInstalledScriptsOfConnectedDAWs) {
    Exchange world;
    const auto base = world.locations.applicationSupport / "QELOrrelin";
    const auto cubaseScript = world.dir.path() /
                              "Documents/Steinberg/Cubase/MIDI Remote/Driver Scripts/Local/"
                              "QELMedia/Orrelin/QELMedia_Orrelin.js";
    const auto nuendoScript = world.dir.path() /
                              "Documents/Steinberg/Nuendo/MIDI Remote/Driver Scripts/Local/"
                              "QELMedia/Orrelin/QELMedia_Orrelin.js";
    fs::create_directories(base / "CubaseBridge");
    fs::create_directories(base / "NuendoBridge");
    files::writeAtomically(nuendoScript, "// an older version");
    CubaseConnection::refreshInstalledScripts(world.locations);
    EXPECT_FALSE(fs::exists(cubaseScript));
    const auto shipped = files::readWhole(*world.locations.script);
    EXPECT_EQ(files::readWhole(nuendoScript),
              SteinbergBridgeConfiguration(DAWTarget::nuendo).script(shipped));

    // Without the bridge folder a DAW's script is left alone.
    fs::remove_all(base / "NuendoBridge");
    files::writeAtomically(nuendoScript, "// an older version");
    CubaseConnection::refreshInstalledScripts(world.locations);
    EXPECT_EQ(files::readWhole(nuendoScript), "// an older version");
}

TEST(CubaseConnection, AStopDuringTheStartClosesThePortsThatArriveLate) {
    Exchange world;
    world.ports.hook = [&] { world.connection->stop(); };
    EXPECT_THROW(world.connection->start(), platform::Cancelled);
    EXPECT_FALSE(world.connection->isConnected());
    EXPECT_TRUE(world.network.endpoints().empty());
    // The next start opens them anew.
    world.connection->start();
    EXPECT_TRUE(world.connection->isConnected());
    EXPECT_FALSE(world.network.endpoints().empty());
}
