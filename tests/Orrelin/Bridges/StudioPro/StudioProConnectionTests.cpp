// The Studio Pro connection's own rules: the device installation, the port's lock, the commands it
// frames and the feedback files it accepts, with the MIDI ports and the clock simulated.

#include "../DAWChildClock.h"
#include "Orrelin/Bridges/StudioPro/StudioProConnection.h"
#include "Orrelin/Bridges/StudioPro/StudioProConnectionView.h"
#include "Orrelin/Bridges/StudioPro/StudioProFeedbackReceiver.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWSysExProtocol.h"
#include "PluginCore/Support/Files.h"
#include "StudioProWorld.h"
#include "support/SimulatedMidiNetwork.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using Kind = DAWInsertError::Kind;

namespace {

// Seconds since 1970. The value is whole, so the cast to long long in Bench loses nothing.
constexpr double start1970 = 1.8e9;

// A connection together with the simulated world it runs in. It is declared last because
// environment() uses the clock, the MIDI network, the host and the resource folder, which have to
// be constructed before it.
struct Bench {
    DAWChildClock clock{platform::Clock::WallTime(std::chrono::seconds(static_cast<long long>(start1970)))};
    SimulatedMidiNetwork midi{clock};
    StudioProHost host;
    TempDir resources;
    StudioProConnection connection{environment()};

    StudioProConnection::Environment environment() {
        // Gives every device file a content of its own, so a test can see that the right file
        // arrived under the right name. A second call writes the same text again.
        for (const auto& name : StudioProConnection::deviceFiles())
            resources.write(name, "device file " + name);
        // Takes over the host's surroundings but replaces the resource folder and uses this
        // bench's clock, so the tests control both.
        auto env = host.environment(midi);
        return StudioProConnection::Environment{
            midi, clock, host.workspace, env.screen, env.home, resources.path(), env.dataHome};
    }
    // Simulated wall time in the unit of received_at: seconds since 1970 with a fraction.
    double now() const { return std::chrono::duration<double>(clock.wallNow().time_since_epoch()).count(); }
    fs::path file(const std::string& name) const { return connection.bridgeFolder() / (name + ".json"); }
    void write(const std::string& name, const std::string& text) { files::writeAtomically(file(name), text); }
    // A status report with the version, revision and host that the connection accepts. The text in
    // extra goes in as it is before the closing brace, so it must start with its own comma or be
    // empty.
    std::string report(double receivedAt, const std::string& extra = ",\"instance\":\"probe-1\"") {
        return "{\"version\":1,\"bridge_revision\":2,\"host\":\"fender-studio-pro\",\"kind\":\"status\","
               "\"received_at\":" +
               json::numberText(receivedAt) + extra + "}";
    }
};

// Reduces a call to one string, its error text or a fixed marker. That lets a table of cases hold
// successes and failures in the same column.
std::string failure(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no failure)";
}

} // namespace

TEST(StudioProConnection, StartInstallsTheDeviceOnceAndKeepsItsStart) {
    Bench b;
    b.connection.start();
    auto device = b.connection.deviceFolder();
    for (const auto& name : StudioProConnection::deviceFiles())
        EXPECT_EQ(files::readWhole(device / name), "device file " + name);
    struct stat info {};
    ASSERT_EQ(::stat(b.connection.bridgeFolder().c_str(), &info), 0);
    // The mask leaves the permission bits alone: the bridge folder is open to its owner and to
    // nobody else.
    EXPECT_EQ(info.st_mode & 0777, 0700);
    EXPECT_TRUE(b.connection.isConnected());

    // A report from before the first start stays invalid after a second start.
    b.write("status", b.report(b.now() - 0.5));
    // The report is now 1.5 s old, well inside the 3 s that status() allows, so it is refused for
    // being older than the start and not for its age.
    b.clock.advance(std::chrono::seconds(1));
    b.connection.start();
    EXPECT_EQ(failure([&] { b.connection.read("status"); }), StudioProConnection::setupMessage);
    b.write("status", b.report(b.now()));
    EXPECT_NO_THROW(b.connection.status());

    // After a restart a current copy stays untouched, a changed one is replaced.
    b.connection.stop();
    // Stopping takes effect at once: a status file that was accepted a moment ago no longer
    // counts.
    EXPECT_EQ(failure([&] { b.connection.status(); }), StudioProConnection::setupMessage);
    auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // An hour-old time makes a rewrite visible. If start() copied a file that is already current,
    // its time would jump to the present.
    fs::last_write_time(device / "ProbeMidi.js", old);
    files::writeAtomically(device / "ProbeComponent.js", "edited");
    b.connection.start();
    EXPECT_EQ(fs::last_write_time(device / "ProbeMidi.js"), old);
    EXPECT_EQ(files::readWhole(device / "ProbeComponent.js"), "device file ProbeComponent.js");

    // A device file missing from the bundle: not connected, the setup message.
    b.connection.stop();
    // Removes the file from the source folder and not from the installed copy, so the installation
    // cannot be completed.
    fs::remove(b.resources / "Probe.surface.xml");
    EXPECT_EQ(failure([&] { b.connection.start(); }), StudioProConnection::setupMessage);
    EXPECT_FALSE(b.connection.isConnected());
}

TEST(StudioProConnection, AnotherInstanceHoldingThePortIsNamed) {
    Bench b;
    b.connection.start();
    // Built from the same environment, so both connections compete for the same port and lock. The
    // second has to fail with its own message and stay disconnected.
    StudioProConnection second(b.environment());
    EXPECT_EQ(failure([&] { second.start(); }), StudioProConnection::lockHeldMessage);
    EXPECT_FALSE(second.isConnected());
}

TEST(StudioProConnection, FeedbackFilesAreCheckedWhole) {
    Bench b;
    b.connection.start();
    const std::string setup = StudioProConnection::setupMessage;
    auto valid = b.report(b.now());
    struct Case {
        const char* what;
        std::string text;
        bool accepted;
    };
    // Measures the report with an empty pad field. Filling that field with the remaining
    // maxFileBytes - padded.size() characters brings the next string to exactly the limit.
    std::string padded = valid.substr(0, valid.size() - 1) + ",\"pad\":\"\"}";
    std::string exact = valid.substr(0, valid.size() - 1) + ",\"pad\":\"" +
                        std::string(StudioProFeedbackReceiver::maxFileBytes - padded.size(), 'x') + "\"}";
    // The limit is inclusive, and one more x is refused although the JSON is still well formed. A
    // broken file gives the same setup message whatever is wrong with it.
    for (const auto& c : std::vector<Case>{
             {"valid", valid, true},
             {"at the limit", exact, true},
             {"one byte above it", exact.substr(0, exact.size() - 2) + "x\"}", false},
             {"bridge revision 1",
              "{\"version\":1,\"bridge_revision\":1,\"host\":\"fender-studio-pro\",\"received_at\":" +
                  json::numberText(b.now()) + "}",
              false},
             {"bridge revision 3",
              "{\"version\":1,\"bridge_revision\":3,\"host\":\"fender-studio-pro\",\"received_at\":" +
                  json::numberText(b.now()) + "}",
              false},
             {"version 2",
              "{\"version\":2,\"bridge_revision\":2,\"host\":\"fender-studio-pro\",\"received_at\":" +
                  json::numberText(b.now()) + "}",
              false},
             {"another host",
              "{\"version\":1,\"bridge_revision\":2,\"host\":\"studio-one\",\"received_at\":" +
                  json::numberText(b.now()) + "}",
              false},
             {"no reception time", "{\"version\":1,\"bridge_revision\":2,\"host\":\"fender-studio-pro\"}",
              false},
             {"an array", "[1]", false},
             {"not JSON", "{", false},
         }) {
        b.write("status", c.text);
        EXPECT_EQ(failure([&] { b.connection.read("status"); }), c.accepted ? "(no failure)" : setup)
            << c.what;
    }
    // A link named like a feedback file is refused even when its target is valid.
    files::writeAtomically(b.connection.bridgeFolder() / "elsewhere.json", valid);
    // The earlier file has to go first, because create_symlink fails when the path already exists.
    fs::remove(b.file("status"));
    fs::create_symlink(b.connection.bridgeFolder() / "elsewhere.json", b.file("status"));
    EXPECT_EQ(failure([&] { b.connection.read("status"); }), setup);
    // The missing file has to give the setup message too and not a file system error.
    EXPECT_EQ(failure([&] { b.connection.read("prepared"); }), setup) << "a missing file";
}

TEST(StudioProConnection, StatusMustBeFreshAndNamed) {
    Bench b;
    b.connection.start();
    // Moves away from the start time. Without this a report 2.9 s old would date from before the
    // start and be refused for that instead of being judged by its age.
    b.clock.advance(std::chrono::seconds(10));
    struct Case {
        double age;
        std::string instance;
        bool accepted;
    };
    // Both bounds are exclusive: 2.9 s passes and 3.0 s does not, in the past as in the future, so
    // a small clock difference is tolerated. The instance name must have 1 to 128 characters.
    for (const auto& c : std::vector<Case>{{2.9, "probe-1", true},
                                           {3.0, "probe-1", false},
                                           {-2.9, "probe-1", true},
                                           {-3.0, "probe-1", false},
                                           {0, std::string(128, 'p'), true},
                                           {0, std::string(129, 'p'), false},
                                           {0, "", false}}) {
        // Subtracting the age means that a negative one gives a time stamp in the future.
        b.write("status", b.report(b.now() - c.age, ",\"instance\":\"" + c.instance + "\""));
        EXPECT_EQ(failure([&] { b.connection.status(); }),
                  c.accepted ? "(no failure)" : StudioProConnection::setupMessage)
            << c.age << " " << c.instance.size();
    }
}

// The connection is not started here; check() judges nothing but the receipt it is given.
TEST(StudioProConnection, ReceiptsMapToTheirErrors) {
    Bench b;
    struct Case {
        std::string receipt;
        std::string outcome;
    };
    const std::string changed = DAWInsertError::message(Kind::changed);
    // Success needs the state "done". "editor changed" counts just as the whole text, since the
    // longer sentence falls through to the general message, while "expired", "changed" and "no
    // free slot" are recognised inside longer texts. An error that is missing or no string is
    // replaced by a fixed phrase.
    for (const auto& c : std::vector<Case>{
             {R"({"state":"done"})", "(no failure)"},
             {R"({"state":"unconfirmed","error":"expired"})", DAWInsertError::message(Kind::unconfirmed)},
             {R"({"state":"failed","error":"editor changed"})",
              "Die offenen Effekteditoren in Fender haben sich geändert. Prüfe den Kanal und klicke erneut "
              "auf "
              "«Einsetzen»."},
             {R"({"state":"failed","error":"editor changed while loading"})",
              "Fender Studio Pro hat den Auftrag abgebrochen: editor changed while loading"},
             {R"({"state":"failed","error":"request expired"})", changed},
             {R"({"error":"the target changed meanwhile"})", changed},
             {R"({"state":"failed","error":"no free slot on Vocals"})",
              DAWInsertError::message(Kind::noFreeSlot)},
             {R"({"state":"failed","error":"plug-in crashed"})",
              "Fender Studio Pro hat den Auftrag abgebrochen: plug-in crashed"},
             {R"({})", "Fender Studio Pro hat den Auftrag abgebrochen: Keine Bestätigung"},
             {R"({"state":"sent","error":7})",
              "Fender Studio Pro hat den Auftrag abgebrochen: Keine Bestätigung"},
         })
        EXPECT_EQ(failure([&] { b.connection.check(json::parse(c.receipt)); }), c.outcome) << c.receipt;
}

TEST(StudioProConnection, CommandsAreFramedWithTheirOwnIdAndExpiry) {
    Bench b;
    EXPECT_EQ(failure([&] { b.connection.send("prepare", "probe-1"); }), StudioProConnection::setupMessage);
    b.connection.start();
    json::Object fields;
    fields["id"] = json::Value("mine");
    // The id and the expiry belong to the connection. The caller's values must be overwritten and
    // not sent; otherwise a command could reuse an old id or arrive already expired.
    fields["expires"] = json::Value(1);
    fields["name"] = json::Value("Müller EQ");
    auto id = b.connection.send("insert", "probe-1", fields);
    EXPECT_EQ(id.size(), 36u);
    auto sent = b.midi.sent(StudioProConnection::portName);
    ASSERT_EQ(sent.size(), 1u);
    std::string frame(sent[0].begin(), sent[0].end());
    // A MIDI system exclusive message: 0xF0 opens it, 0x7D is the non-commercial manufacturer id,
    // four letters tag it, and 0xF7 closes it.
    ASSERT_EQ(frame.substr(0, 6), std::string("\xF0\x7DQELF"));
    ASSERT_EQ(frame.back(), '\xF7');
    // Six bytes of header and one closing byte surround the JSON, which makes 7 to take off.
    std::string text = frame.substr(6, frame.size() - 7);
    // Data bytes inside such a message must stay below 0x80, so the umlaut has to travel as an
    // ASCII escape and not as UTF-8.
    EXPECT_NE(text.find("M\\u00FCller"), std::string::npos);
    auto command = json::parse(text);
    EXPECT_EQ(command.at("id").asString(), id);
    EXPECT_EQ(command.at("action").asString(), "insert");
    EXPECT_EQ(command.at("instance").asString(), "probe-1");
    // A command is valid for 4 s from the moment of sending, by the simulated clock.
    EXPECT_DOUBLE_EQ(command.at("expires").asDouble(), b.now() + 4);
    EXPECT_LT(text.find("\"action\""), text.find("\"expires\""));

    // 5000 extra characters make the message too long. Sending has to fail before the port, with
    // the MIDI source's own error.
    fields["pad"] = json::Value(std::string(5000, 'x'));
    EXPECT_EQ(failure([&] { b.connection.send("insert", "probe-1", fields); }),
              DAWMIDISource::Failure(DAWMIDISource::Failure::Kind::invalidMessage).what());
}

TEST(StudioProConnection, TheReceiverWritesEachKindStamped) {
    DAWChildClock clock{platform::Clock::WallTime(std::chrono::seconds(1'800'000'000))};
    TempDir dir;
    StudioProFeedbackReceiver receiver(dir.path(), clock);
    auto feed = [&](const std::string& tag, const std::string& json) {
        std::string frame = "\xF0\x7DQEL" + tag + json + "\xF7";
        // In two pieces with a clock byte between them.
        std::string first = frame.substr(0, 9) + "\xF8", second = frame.substr(9);
        receiver.receive({reinterpret_cast<const std::uint8_t*>(first.data()), first.size()});
        receiver.receive({reinterpret_cast<const std::uint8_t*>(second.data()), second.size()});
    };
    // The sender's reception time of 5 must not survive; the receiver stamps its own clock, which
    // the check on received_at below confirms.
    feed("G", R"({"version":1,"kind":"status","instance":"p","received_at":5})");
    // 819 is the highest catalog index accepted and 820 the first one refused. The index becomes
    // part of the file name, so the limit also bounds the number of files.
    feed("G", R"({"version":1,"kind":"catalog","index":819})");
    feed("G", R"({"version":1,"kind":"catalog","index":820})");
    feed("G", R"({"version":2,"kind":"receipt"})");
    feed("G", R"({"version":1,"kind":"other"})");
    // Valid JSON, but under the tag the connection puts on its own commands. It must not be taken
    // for feedback.
    feed("F", R"({"version":1,"kind":"prepared"})");
    // Waits until the messages received so far are dealt with; looking for files earlier could
    // miss one that is still to be written.
    receiver.drain();
    auto status = json::parse(dir.read("status.json"));
    EXPECT_DOUBLE_EQ(status.at("received_at").asDouble(), 1.8e9);
    EXPECT_EQ(status.at("instance").asString(), "p");
    EXPECT_TRUE(fs::exists(dir / "catalog-819.json"));
    EXPECT_FALSE(fs::exists(dir / "catalog-820.json"));
    EXPECT_FALSE(fs::exists(dir / "receipt.json"));
    EXPECT_FALSE(fs::exists(dir / "other.json"));
    EXPECT_FALSE(fs::exists(dir / "prepared.json"));
}

TEST(StudioProConnection, InsertNeedsExactlyOneStudioPro82) {
    struct Case {
        const char* version;
        bool passes;
    };
    // Three parts are needed, of which the first two are 8 and 2. Neither the bare "8.2" nor
    // "8.20.1" may pass, although both begin with the same characters.
    for (const auto& c :
         std::vector<Case>{{"8.2.0", true}, {"8.2", false}, {"8.20.1", false}, {"8.1.9", false}}) {
        Bench b;
        b.host.makeBundle("Studio Pro", c.version);
        // Past the version check the insert looks the effect up: a plug-in Studio Pro lacks.
        Plugin missing = StudioProHost::proQ();
        missing.name = "Saturn 2";
        auto outcome = failure([&] { b.connection.insert(missing, {"EQ"}, b.host.pid); });
        // Not finding the effect is the sign of a passed version check, because that lookup comes
        // after it.
        EXPECT_EQ(outcome, c.passes ? DAWInsertError::message(Kind::pluginNotFound)
                                    : StudioProConnection::versionMessage)
            << c.version;
        // A failed insert must release the connection, or the next one would find it busy.
        EXPECT_FALSE(b.connection.isBusy());
    }
    // A fresh bench with its default bundle, so the version is not the cause: here the process id
    // belongs to no running application.
    Bench b;
    EXPECT_EQ(failure([&] { b.connection.insert(StudioProHost::proQ(), {"EQ"}, b.host.pid + 1); }),
              StudioProConnection::versionMessage);
    // Now a second instance runs beside the first. Even with the right process id the bridge
    // cannot tell which one would answer, so it refuses.
    b.host.workspace.start("com.fender.studioapp", "Studio Pro", false, b.host.bundle.string());
    EXPECT_EQ(failure([&] { b.connection.insert(StudioProHost::proQ(), {"EQ"}, b.host.pid); }),
              StudioProConnection::versionMessage);
}

TEST(StudioProConnectionView, ButtonsDriveTheSharedConnection) {
    Bench b;
    StudioProConnectionView view(StudioProConnectionViewModel::actionsFor(b.connection));
    // Wide enough for one row of buttons. The view must also be shown, since isVisible() is false
    // for children of a hidden widget.
    view.resize(900, 120);
    view.show();
    EXPECT_TRUE(view.buttonsInRow());
    EXPECT_FALSE(view.messageLabel()->isVisible()) << "no feedback before any press";

    auto text = [&] { return view.messageLabel()->text().toStdString(); };
    // The buttons stand in the order connect, check, disconnect. Disconnecting without an open
    // connection still gives its message.
    view.buttons()[2]->click();
    EXPECT_EQ(text(), "Fender-Verbindung getrennt.");
    EXPECT_TRUE(view.messageLabel()->isVisible());

    view.buttons()[0]->click();
    EXPECT_EQ(
        text(),
        "Die Ports sind bereit. Starte Studio Pro nach einem Skript-Update neu und prüfe die Verbindung.");
    // No status file exists yet, so the check runs into the missing reply although the ports are
    // open.
    view.buttons()[1]->click();
    EXPECT_EQ(text(), "Keine Antwort. Prüfe das externe Gerät und seine beiden MIDI-Ports in Studio Pro.");
    b.write("status", b.report(b.now()));
    // A second "Fender verbinden" keeps the open port and its start, and shows the status again.
    view.buttons()[0]->click();
    EXPECT_EQ(text(), "Fender Studio Pro ist verbunden.");
    // A second client would mean that the port had been opened again, and the start time renewed
    // with it.
    EXPECT_EQ(b.midi.clients().size(), 1u);

    b.resources.write("Probe.surface.xml", "changed");
    b.connection.stop();
    // With the connection stopped, the next press has to go through the installation again and
    // meets the missing file.
    fs::remove(b.resources / "ProbeMidi.js");
    view.buttons()[0]->click();
    EXPECT_EQ(text(), StudioProConnection::setupMessage);

    view.resize(120, 200);
    // The offscreen window system delivers the new size through the event queue.
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.buttonsInRow()) << "a narrow pane stacks the buttons";
}

TEST(StudioProConnection, TheRunningStudioProsArchitectureComesFromItsExecutable) {
    TempDir dir;
    // Builds the head of an executable from byte values. The 64 zero bytes behind it make the file
    // longer than the fields being read, so a case fails on its content and not on its length.
    auto bytes = [](std::initializer_list<int> values) {
        std::string text;
        for (int v : values)
            text += static_cast<char>(v);
        return text + std::string(64, '\0');
    };
    struct Case {
        const char* what;
        std::string contents;
        std::optional<std::uint32_t> architecture;
    };
    // The expected values are Mach-O CPU types, also for ELF files, whose machine number is
    // translated. Thin Mach-O stores the type with the low byte first, so 0C 00 00 01 gives
    // 0x0100000C; the universal header has the high byte first and its first entry counts. A
    // script takes the architecture of the interpreter in its first line, without the argument
    // after it.
    for (const auto& c : std::vector<Case>{
             {"thin arm64", bytes({0xCF, 0xFA, 0xED, 0xFE, 0x0C, 0x00, 0x00, 0x01}), 0x0100000C},
             {"thin x86-64", bytes({0xCF, 0xFA, 0xED, 0xFE, 0x07, 0x00, 0x00, 0x01}), 0x01000007},
             {"universal, arm64 first", bytes({0xCA, 0xFE, 0xBA, 0xBE, 0, 0, 0, 2, 0x01, 0, 0, 0x0C}),
              0x0100000C},
             {"ELF aarch64", bytes({0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 183, 0}),
              0x0100000C},
             {"ELF x86-64", bytes({0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 62, 0}),
              0x01000007},
             {"ELF of another machine",
              bytes({0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 40, 0}), std::nullopt},
             {"a script of an x86-64 interpreter",
              "#!" + dir.write("interpreter", bytes({0xCF, 0xFA, 0xED, 0xFE, 0x07, 0, 0, 0x01})).string() +
                  " -x\nexit 0\n",
              0x01000007},
             {"text", "just words, nothing to run\n", std::nullopt},
         }) {
        auto file = dir.write("executable", c.contents);
        EXPECT_EQ(StudioProConnection::executableArchitecture(file), c.architecture) << c.what;
    }
    // A path without a file gives no architecture, the same as an unknown format, and does not
    // throw.
    EXPECT_EQ(StudioProConnection::executableArchitecture(dir / "missing"), std::nullopt);
}
