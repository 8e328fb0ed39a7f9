/*
 * Opens the application's MIDI source on a simulated network and checks what it registers,
 * refuses, sends, receives and gives back. The tests share a fixture whose lock path lies in a
 * fresh temporary folder, so sources opened within one test compete for the same lock. A name is
 * checked before the lock file is created, and a failed opening has to leave neither a client, an
 * endpoint nor a held lock behind. Outgoing packets are read from the network's record by client
 * name, while feedback reaches a callback on the MIDI thread, so what it collects is guarded by a
 * mutex.
 */
#include "Orrelin/Bridges/Midi/DAWMIDISource.h"
#include "PluginCore/Insert/DAWSysExDecoder.h"
#include "support/ChildProcess.h"
#include "support/SimulatedClock.h"
#include "support/SimulatedMidiNetwork.h"
#include "support/TempDir.h"

#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <unistd.h>

using namespace qel;
using Failure = DAWMIDISource::Failure;
using Kind = Failure::Kind;
using test::MidiBytes;
using test::SimulatedMidiNetwork;

namespace {

// Members are initialised in the order written here: the network needs the clock, and the lock
// path needs the folder. "Library" is not created by the fixture, so a source has to create it
// when it opens.
class DAWMIDISourceTest : public ::testing::Test {
protected:
    test::SimulatedClock clock;
    SimulatedMidiNetwork network{clock};
    test::TempDir folder;
    std::filesystem::path lock = folder / "Library" / "midi.lock";

    // Returns the failure of an opening that must not succeed. If it does succeed, the test is
    // already marked as failed and the returned invalidName is just a filler, so a caller that
    // expects invalidName still fails.
    Failure openFailure(const std::string& name, const std::filesystem::path& lockFile) {
        try {
            // The empty callback matters: without one no destination is created, and the
            // createDestination failure further down could not occur.
            DAWMIDISource source(network, name, lockFile, [](auto) {});
        } catch (const Failure& failure) {
            return failure;
        }
        ADD_FAILURE() << "opened " << name;
        return Failure(Kind::invalidName);
    }
};

MidiBytes bytes(const std::string& text) {
    return MidiBytes(text.begin(), text.end());
}

} // namespace

TEST_F(DAWMIDISourceTest, KnownNamesGetFixedUniqueIDs) {
    struct Case {
        const char* name;
        std::uint32_t source;
    };
    // The table holds the source id; the destination has the next number, for example 0x51454C01
    // and 0x51454C02. The source is expected first in the list.
    for (auto [name, id] : {Case{"QEL Orrelin", 0x51454C01}, Case{"Orrelin Cubase", 0x51454301},
                            Case{"Orrelin Nuendo", 0x51454E01}, Case{"Orrelin Fender Probe", 0x51454601}}) {
        // Closed at the end of each round, so the next name finds the lock free and the network
        // empty. The comparison with exactly one client depends on that.
        DAWMIDISource source(network, name, lock, [](auto) {});
        EXPECT_EQ(network.clients(), std::vector<std::string>{name});
        EXPECT_EQ(network.endpoints(), (std::vector<SimulatedMidiNetwork::Endpoint>{
                                           {name, name, id, true}, {name, name, id + 1, false}}));
    }
    EXPECT_TRUE(network.endpoints().empty());
    // The lookup is case-sensitive: a small c in "cubase" is enough to lose the fixed id.
    EXPECT_FALSE(DAWMIDISource::uniqueID("Orrelin cubase", false));

    // Another name: the system's id; without a feedback callback, no destination.
    DAWMIDISource probe(network, "Orrelin Test", lock);
    auto endpoints = network.endpoints();
    ASSERT_EQ(endpoints.size(), 1u);
    EXPECT_TRUE(endpoints[0].isSource);
    // The shift drops the lowest byte, so the check rules out the whole range 0x51454500 to
    // 0x514545FF and not a single id.
    EXPECT_NE(endpoints[0].uniqueID >> 8, 0x514545u);
}

TEST_F(DAWMIDISourceTest, RefusesBadNames) {
    // In order: one character over the limit, nothing but white space, a tab inside the name, an
    // empty name, the control character 0x7F, and U+0085, a control character outside ASCII that
    // takes two bytes in UTF-8.
    for (const std::string& name :
         {std::string(101, 'a'), std::string("  \n "), std::string("Orrelin\tCubase"), std::string(""),
          std::string("Orrelin\x7F"), std::string("Orrelin \xC2\x85")})
        EXPECT_EQ(openFailure(name, lock), Failure(Kind::invalidName)) << name;
    EXPECT_TRUE(network.clients().empty());
    EXPECT_FALSE(std::filesystem::exists(lock)); // refused before the lock
    // Exactly 100 characters still pass, so the limit is inclusive.
    DAWMIDISource longest(network, std::string(100, 'a'), lock);
    EXPECT_TRUE(longest.isOpen());
}

TEST_F(DAWMIDISourceTest, LockFileIsPrivateAndHeldByOneObject) {
    {
        DAWMIDISource first(network, "Orrelin Cubase", lock);
        EXPECT_EQ(test::permissions(lock), 0600u);
        EXPECT_EQ(test::permissions(lock.parent_path()), 0700u);
        // Both objects live in the same process. A lock that belonged to the process as a whole
        // would let the second one in, so it has to belong to the object.
        EXPECT_EQ(openFailure("Orrelin Cubase", lock), Failure(Kind::alreadyRunning));
        // Stopping gives up the lock while the object itself lives on; the next source opens
        // before first is destroyed.
        first.stop();
        DAWMIDISource again(network, "Orrelin Cubase", lock);
        EXPECT_TRUE(again.isOpen());
    }
    EXPECT_TRUE(std::filesystem::exists(lock)); // the file stays on disk
}

TEST_F(DAWMIDISourceTest, RefusesLinksFoldersAndOthersFiles) {
    std::filesystem::create_directories(folder / "Library");
    auto foreign = folder.write("foreign.lock", "");
    // Giving a file to another user takes root rights, unless the test already runs as that user.
    // In that case the file is its own, which is why the check on the plain foreign file below is
    // conditional.
    ASSERT_EQ(::chown(foreign.c_str(), test::nobodyUser, test::nobodyUser), 0);
    auto link = folder / "Library" / "link.lock";
    std::filesystem::create_symlink(foreign, link);
    auto own = folder.write("own.lock", "");
    auto ownLink = folder / "Library" / "own-link.lock";
    // This link points to a file of the test's own user, so ownership cannot be the reason for
    // refusing it; being a link is enough.
    std::filesystem::create_symlink(own, ownLink);
    auto directory = folder / "Library" / "dir.lock";
    std::filesystem::create_directory(directory);

    for (const auto& path : {link, ownLink, directory})
        EXPECT_EQ(openFailure("QEL Orrelin", path), Failure(Kind::lockUnavailable)) << path;
    if (::geteuid() != test::nobodyUser) { // somebody else's file, even a plain one
        EXPECT_EQ(openFailure("QEL Orrelin", foreign), Failure(Kind::lockUnavailable));
    }
    // A refused lock file leaves no MIDI client behind.
    EXPECT_TRUE(network.clients().empty());
}

TEST_F(DAWMIDISourceTest, MidiFailuresReleaseEverything) {
    network.setServiceRunning(false);
    Failure down = openFailure("QEL Orrelin", lock);
    EXPECT_EQ(down, Failure::midi(-10839));
    // No server: what is missing and how to start it.
    EXPECT_STREQ(down.what(),
                 "Der JACK-Server läuft nicht, und ohne ihn gibt es keine virtuelle MIDI-Verbindung zur DAW. "
                 "Starte ihn, zum Beispiel mit QjackCtl oder im Terminal mit «jackd -d alsa», und klicke "
                 "dann nochmals.");
    EXPECT_STREQ(
        Failure::midi(-10843).what(),
        "JACK hat die virtuelle MIDI-Verbindung zur DAW abgelehnt (Fehler -10843). Das passiert, wenn "
        "der JACK-Server neu gestartet wurde, z. B. beim Öffnen einer DAW. Vellumo verbindet sich "
        "beim nächsten Klick neu. Hilft das nicht, Vellumo einmal neu starten.");
    network.setServiceRunning(true);

    // The client already exists when its destination is asked for, so this failure strikes halfway
    // through opening and the constructor has to undo what it has set up.
    network.failNext(SimulatedMidiNetwork::Call::createDestination, -10843);
    EXPECT_EQ(openFailure("QEL Orrelin", lock), Failure::midi(-10843));
    EXPECT_TRUE(network.clients().empty());
    EXPECT_TRUE(network.endpoints().empty());
    // The lock went with it.
    DAWMIDISource open(network, "QEL Orrelin", lock);
    EXPECT_TRUE(open.isOpen());
}

// Equality looks at the kind and the status number, not at the text.
TEST_F(DAWMIDISourceTest, FailuresCompareByCaseAndStatus) {
    EXPECT_EQ(Failure::midi(-1), Failure::midi(-1));
    EXPECT_FALSE(Failure::midi(-1) == Failure::midi(-2));
    EXPECT_FALSE(Failure(Kind::invalidName) == Failure(Kind::invalidMessage));
    // Both kinds show the same sentence, so code that needs to tell them apart has to compare the
    // kind.
    EXPECT_STREQ(Failure(Kind::invalidName).what(), Failure(Kind::invalidMessage).what());
    EXPECT_STREQ(Failure(Kind::alreadyRunning).what(),
                 "Eine andere Vellumo-Instanz hält die DAW-Verbindung offen. Schliesse diese zuerst.");
}

// sendPacket passes its bytes on as they are, while sendFLCommand puts F0 7D QEL2 before the JSON
// and F7 after it.
TEST_F(DAWMIDISourceTest, SendsPacketsAndFLCommands) {
    DAWMIDISource source(network, "QEL Orrelin", lock);
    source.sendPacket(std::string("\xF0\x7DQELC{}\xF7"));
    source.sendFLCommand(R"({"cmd":"insert"})");
    EXPECT_EQ(
        network.sent("QEL Orrelin"),
        (std::vector<MidiBytes>{bytes("\xF0\x7DQELC{}\xF7"), bytes("\xF0\x7DQEL2{\"cmd\":\"insert\"}\xF7")}));

    // Set after the two good sends because it applies to the next send. The single byte F8 is no
    // SysEx frame, yet it gets as far as the network and brings back the network's own status.
    network.failNext(SimulatedMidiNetwork::Call::send, -10838);
    try {
        source.sendPacket(std::string("\xF8"));
        ADD_FAILURE();
    } catch (const Failure& failure) {
        EXPECT_EQ(failure, Failure::midi(-10838));
    }
}

TEST_F(DAWMIDISourceTest, RefusedFLCommandsSendNothing) {
    DAWMIDISource source(network, "QEL Orrelin", lock);
    // 6 + 4090 + 2 = 4098 bytes of otherwise valid JSON, so length is the sole reason to refuse
    // it.
    std::string tooLong = "{\"k\":\"" + std::string(4090, 'x') + "\"}";
    // The others are a raw umlaut, an array instead of an object, JSON that breaks off, and a
    // complete object followed by a stray byte 0x80. The last one shows that the bytes after the
    // object are checked too.
    for (const std::string& json : {std::string("{\"name\":\"M\xC3\xBCller\"}"), std::string("[1]"), tooLong,
                                    std::string("{\"a\":"), std::string("{\"a\":\"\\u00FC\"}") + "\x80"}) {
        try {
            source.sendFLCommand(json);
            ADD_FAILURE() << json;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure, Failure(Kind::invalidMessage));
        }
    }
    EXPECT_TRUE(network.sent("QEL Orrelin").empty());
    source.sendFLCommand(R"({"escaped":"\u00FC"})"); // escapes are 7-bit and pass unchanged
    EXPECT_EQ(network.sent("QEL Orrelin").size(), 1u);
}

TEST_F(DAWMIDISourceTest, StopIsIdempotentAndEndsSending) {
    DAWMIDISource source(network, "QEL Orrelin", lock, [](auto) {});
    source.stop();
    // The second call finds the client, the endpoints and the lock already released and has to
    // accept that quietly.
    source.stop();
    EXPECT_FALSE(source.isOpen());
    EXPECT_TRUE(network.clients().empty());
    EXPECT_TRUE(network.endpoints().empty());
    // "{}" is an object in plain ASCII, chosen so that the closed source is the cause of the
    // failure and not the text.
    EXPECT_THROW(source.sendFLCommand("{}"), Failure);
    try {
        source.sendPacket(std::string("\xF8"));
        ADD_FAILURE();
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), Kind::midi);
    }
    EXPECT_TRUE(network.sent("QEL Orrelin").empty());
}

// The three packets together form one frame. They must reach the callback separately, since
// joining them is the decoder's work and not the source's.
TEST_F(DAWMIDISourceTest, FeedbackArrivesOncePerPacketInOrder) {
    std::mutex mutex;
    std::vector<MidiBytes> packets;
    DAWMIDISource source(network, "Orrelin Cubase", lock, [&](std::span<const std::uint8_t> packet) {
        std::lock_guard guard(mutex);
        // A span owns no bytes, so the packet is copied before the callback returns.
        packets.emplace_back(packet.begin(), packet.end());
    });
    network.deliverPackets("Orrelin Cubase", {{0xF0, 0x7D}, {0x51, 0x45}, {0x4C, 0x44, 0xF7}});
    // Has to come before the mutex is taken: the callback needs the same mutex, and holding it
    // here would block the delivery being waited for.
    network.waitUntilDelivered();
    std::lock_guard guard(mutex);
    EXPECT_EQ(packets, (std::vector<MidiBytes>{{0xF0, 0x7D}, {0x51, 0x45}, {0x4C, 0x44, 0xF7}}));
}

// The receiver a Cubase bridge builds: its decoder under its own lock, fed from the MIDI thread.
TEST_F(DAWMIDISourceTest, SplitDelayedAndDroppedFeedbackThroughADecoder) {
    // The callback refers to everything declared from here to the source. The source comes last,
    // so it is destroyed first and no callback meets a destroyed decoder or mutex.
    std::mutex mutex;
    std::condition_variable arrived;
    DAWSysExDecoder decoder(DAWSysExProtocol::cubase);
    std::vector<std::string> bodies;
    DAWMIDISource source(network, "Orrelin Cubase", lock, [&](std::span<const std::uint8_t> packet) {
        std::lock_guard guard(mutex);
        // A packet may complete no body, one or several, so the whole result is appended.
        auto done = decoder.receive(std::string(packet.begin(), packet.end()));
        bodies.insert(bodies.end(), done.begin(), done.end());
        arrived.notify_all();
    });
    // Cubase feedback carries the tag QELD.
    auto frame = [](const std::string& body) { return bytes(std::string("\xF0\x7DQELD") + body + "\xF7"); };
    // Real-time bytes are mixed in between the pieces of a frame. The bodies compared below
    // contain none of them, so the decoder has to filter them out without losing its place.
    SimulatedMidiNetwork::Delivery split{.splitSeed = 7, .interleaveRealTime = true};
    SimulatedMidiNetwork::Delivery late{
        .splitSeed = 3, .interleaveRealTime = true, .delay = std::chrono::seconds(2)};
    SimulatedMidiNetwork::Delivery lost;
    lost.drop = true;
    network.deliver("Orrelin Cubase", frame(R"({"n":1})"), split);
    // Lost as a whole between two good frames: the third body has to come out complete, with no
    // trace of the second.
    network.deliver("Orrelin Cubase", frame(R"({"n":2})"), lost);
    network.deliver("Orrelin Cubase", frame(R"({"n":3,"text":"long enough to be cut"})"), late);
    std::unique_lock guard(mutex);
    // Two bodies and not three, because the dropped frame yields none.
    arrived.wait(guard, [&] { return bodies.size() >= 2; });
    EXPECT_EQ(bodies, (std::vector<std::string>{R"({"n":1})", R"({"n":3,"text":"long enough to be cut"})"}));
    // Later packets may still be on their way, and their callback needs this mutex to finish.
    guard.unlock();
    network.waitUntilDelivered();
    EXPECT_EQ(network.droppedCount(), 1u);
    // The delay of two seconds is slept on the simulated clock, so it shows up in the clock's
    // total.
    EXPECT_GE(clock.totalSlept(), std::chrono::seconds(2));
}
