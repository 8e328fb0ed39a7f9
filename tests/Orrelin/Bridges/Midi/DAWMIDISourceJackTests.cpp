// The application's port pair on a real JACK server of the test's own, with the project's relay
// standing in for the DAW-side script.

#include "Orrelin/Bridges/Midi/DAWMIDISource.h"
#include "Platform/Linux/JackMidiPorts.h"
#include "PluginCore/Insert/DAWSysExProtocol.h"
#include "PluginCore/Support/CocoaFileError.h"
#include "support/JackServer.h"
#include "support/LineChild.h"
#include "support/TempDir.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace qel;
using platform::linux_impl::JackMidiPorts;

namespace {

// Gives two upper-case digits per byte, high half first and without separators, so F0 7D becomes
// "F07D". The relay's lines have the same form, which lets them be compared as text.
std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (char c : bytes) {
        // A plain char may be signed. Without the cast a byte such as 0xF0 could turn negative and
        // index before the digit table.
        auto byte = static_cast<unsigned char>(c);
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

// Collects what arrives at the application's destination, on the MIDI thread.
struct Inbox {
    std::mutex mutex;
    std::condition_variable changed;
    std::string bytes;

    void add(std::span<const std::uint8_t> packet) {
        std::lock_guard lock(mutex);
        bytes.append(packet.begin(), packet.end());
        changed.notify_all();
    }
    // Returns everything collected so far, also when the time limit passes. A lost packet then
    // shows up as a failed comparison with the partial bytes instead of a hung test.
    std::string waitFor(std::size_t count) {
        std::unique_lock lock(mutex);
        // The condition is checked before the first wait, so bytes that arrived earlier are not
        // missed.
        changed.wait_for(lock, test::LineChild::hangLimit, [&] { return bytes.size() >= count; });
        return bytes;
    }
};

} // namespace

// The frame travels from app through the source port to the relay, which prints it as hex. The
// same line written back to the relay goes out as bytes to the destination port and ends in the
// inbox.
TEST(DAWMIDISourceJack, PortsCarryTheirNamesAndACommandFrameMakesTheRoundTrip) {
    test::JackServer server;
    ASSERT_TRUE(server.started()) << server.log();
    test::TempDir folder;
    JackMidiPorts ports(server.name());
    // Declared before app and so destroyed after it: the feedback callback holds a reference to
    // the inbox.
    Inbox inbox;
    DAWMIDISource app(ports, "QEL Orrelin", folder / "midi.lock",
                      [&](std::span<const std::uint8_t> packet) { inbox.add(packet); });

    auto found = server.waitForPorts("^QEL Orrelin:", 2, JackMidiPorts::uniqueIDProperty);
    ASSERT_EQ(found.size(), 2u) << server.log();
    // Sorting makes the indexes below independent of the order in which the server lists the
    // ports; "destination" comes before "source".
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.name < b.name; });
    EXPECT_EQ(found[0].name, "QEL Orrelin:destination");
    EXPECT_FALSE(found[0].isOutput);
    EXPECT_EQ(found[0].property, std::to_string(0x51454C02));
    EXPECT_EQ(found[1].name, "QEL Orrelin:source");
    EXPECT_TRUE(found[1].isOutput);
    EXPECT_EQ(found[1].property, std::to_string(0x51454C01));
    for (const auto& port : found) {
        EXPECT_TRUE(port.isMidi);
        EXPECT_EQ(port.prettyName, "QEL Orrelin");
    }

    test::LineChild relay(QEL_MIDI_RELAY, {"--server", server.name(), "--read", "QEL Orrelin:source",
                                           "--write", "QEL Orrelin:destination"});
    ASSERT_EQ(relay.readLine(), "ready");

    // The largest command: 4096 bytes of JSON, 4103 bytes of frame.
    std::string json = "{\"cmd\":\"insert\",\"pad\":\"" + std::string(4096 - 25, 'p') + "\"}";
    ASSERT_EQ(json.size(), 4096u);
    std::string frame = sysex::command(DAWSysExProtocol::cubase, json);
    // The frame adds seven bytes to the JSON: F0 7D, four tag letters and the closing F7.
    ASSERT_EQ(frame.size(), 4103u);
    app.sendPacket(frame);
    auto line = relay.readLine();
    ASSERT_TRUE(line) << "nothing reached the relay";
    EXPECT_EQ(*line, hex(frame));

    relay.writeLine(*line);
    // Waits for a number of bytes and not for one callback, so the check holds even if the frame
    // arrives in pieces.
    EXPECT_EQ(inbox.waitFor(frame.size()), frame);

    // Refused frames never reach the port: the next thing the relay sees is the marker.
    EXPECT_THROW(app.sendFLCommand("{\"name\":\"M\xC3\xBCller\"}"), DAWMIDISource::Failure);
    EXPECT_THROW(app.sendPacket(sysex::command(DAWSysExProtocol::cubase, "[1]")), CocoaFileError);
    std::string tooLarge = "{\"k\":\"" + std::string(2000, 'x');
    for (int i = 0; i < 1000; ++i)
        tooLarge += "\xC3\xBC";
    EXPECT_THROW(app.sendPacket(sysex::command(DAWSysExProtocol::cubase, tooLarge + "\"}")), CocoaFileError);
    app.sendFLCommand(R"({"marker":1})");
    EXPECT_EQ(relay.readLine(), hex("\xF0\x7DQEL2{\"marker\":1}\xF7"));

    // The end of its input lets the relay exit, so this has to come before the wait for its exit
    // code.
    relay.closeInput();
    EXPECT_EQ(relay.wait(), 0);
}

TEST(DAWMIDISourceJack, WithoutAServerOpeningFailsAndReleasesTheLock) {
    test::TempDir folder;
    // A server name nobody runs; the program never starts a server itself.
    JackMidiPorts ports("qel-test-absent-" + std::to_string(::getpid()));
    try {
        DAWMIDISource app(ports, "QEL Orrelin", folder / "midi.lock");
        ADD_FAILURE() << "opened without a JACK server";
    } catch (const DAWMIDISource::Failure& failure) {
        EXPECT_EQ(failure, DAWMIDISource::Failure::midi(-10839));
        EXPECT_TRUE(std::string(failure.what()).starts_with("Der JACK-Server läuft nicht")) << failure.what();
    }
    test::JackServer none; // a later server is not the absent one
    ASSERT_TRUE(none.started());
    JackMidiPorts real(none.name());
    // Uses the lock path of the failed attempt. No destructor runs for an object whose constructor
    // threw, so this opens only if the failing constructor let go of the lock itself.
    DAWMIDISource app(real, "QEL Orrelin", folder / "midi.lock");
    EXPECT_TRUE(app.isOpen());
}
