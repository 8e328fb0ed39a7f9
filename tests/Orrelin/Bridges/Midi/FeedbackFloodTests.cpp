// Floods of a DAW script's feedback into the receivers: the MIDI thread only decodes, the files are
// written in order elsewhere with a pending status replaced by the newest, and a receipt behind
// twenty thousand status frames sent through a real JACK server still reaches the waiting insert.

#include "FeedbackFlood.h"
#include "Orrelin/Bridges/Cubase/CubaseFeedbackReceiver.h"
#include "Orrelin/Bridges/Midi/DAWMIDISource.h"
#include "Orrelin/Bridges/StudioPro/StudioProFeedbackReceiver.h"
#include "PluginCore/Support/Files.h"
#include "support/JackServer.h"
#include "support/LineChild.h"
#include "support/SimulatedClock.h"
#include "support/TempDir.h"

#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <mutex>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The sequence numbers run from 0 to 19,999, so the newest status carries floodFrames - 1.
constexpr std::uint64_t floodFrames = 20'000;

// A view without a copy. A frame built inside the call to receive lives until that call returns; a
// span kept longer would dangle.
std::span<const std::uint8_t> bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

json::Value stored(const fs::path& file) {
    return json::parse(files::readWhole(file));
}

// The insert's clock in virtual time: each poll interval passes once the feedback the DAW sent so
// far has been handled, however long JACK and a loaded machine take to deliver it.
class DeliveredClock final : public platform::Clock {
public:
    explicit DeliveredClock(std::function<bool()> delivered) : delivered_(std::move(delivered)) {}
    MonotonicTime now() const override { return base.now(); }
    WallTime wallNow() const override { return base.wallNow(); }
    // Virtual time moves first, then the real wait for the delivery follows. If the hang limit
    // passes, the result is still true, so the test goes on and fails at its own checks instead of
    // hanging. A stop ends the sleep before that wait.
    bool sleep(Duration duration, std::stop_token stop = {}) override {
        if (!base.sleep(duration, stop))
            return false;
        // Nobody notifies this condition; it is local and serves as a pause of 5 ms between two
        // looks.
        std::mutex mutex;
        std::condition_variable_any never;
        std::unique_lock lock(mutex);
        // Paces the look at the receiver; the condition decides, the pause only bounds a check.
        const auto giveUp = std::chrono::steady_clock::now() + LineChild::hangLimit;
        while (!delivered_() && std::chrono::steady_clock::now() < giveUp)
            never.wait_for(lock, 5ms);
        return true;
    }
    SimulatedClock base;

private:
    std::function<bool()> delivered_;
};

} // namespace

// While the writer is held up (here: inside a receipt's observer), the MIDI thread still takes a
// whole catalogue and a burst of status frames, and none of their files is written on it.
TEST(FeedbackFlood, TheMidiThreadOnlyDecodesAndTheNewestStatusIsWritten) {
    TempDir dir;
    SimulatedClock clock;
    CubaseFeedbackReceiver receiver(dir.path(), DAWSysExProtocol::cubase, clock);
    // held reports that the writer has reached the observer, and release lets it go on. The second
    // is shared so that the observer can keep its own copy of the future.
    std::promise<void> held, release;
    auto released = release.get_future().share();
    receiver.observe([&, released](const std::string& id) {
        // A promise can be set just once, so the blocking part is tied to the one receipt with
        // this id.
        if (id != "hold")
            return;
        held.set_value();
        released.wait();
    });
    const auto protocol = DAWSysExProtocol::cubase;
    receiver.receive(bytes(FeedbackFlood::frame(protocol, R"({"version":1,"kind":"receipt","id":"hold"})")));
    // The flood must not start earlier: a writer that is still free could write a catalogue page
    // and spoil the checks for missing files.
    held.get_future().wait();

    // Runs on a thread of its own, so a receive that blocks shows up as a timeout below and does
    // not stop the test's own thread.
    auto midiThread = std::async(std::launch::async, [&] {
        std::string packet;
        // All pages go into one packet, so a single call has to take many complete frames.
        for (int page = 0; page < CubaseFeedbackReceiver::maxPages; ++page)
            packet += FeedbackFlood::frame(protocol, R"({"version":1,"kind":"catalog","index":)" +
                                                         std::to_string(page) + R"(,"entries":[]})");
        receiver.receive(bytes(packet));
        for (std::uint64_t n = 0; n < 2000; ++n)
            receiver.receive(bytes(FeedbackFlood::frame(protocol, FeedbackFlood::status(n))));
    });
    ASSERT_EQ(midiThread.wait_for(LineChild::hangLimit), std::future_status::ready)
        << "the MIDI thread waited for the writer";
    // These checks belong before the release; afterwards the writer is free to create the files at
    // any moment.
    EXPECT_FALSE(fs::exists(dir / "catalog-0.json"));
    EXPECT_FALSE(fs::exists(dir / "status.json"));
    EXPECT_EQ(receiver.filesWritten(), 0u) << "the receipt's write counts once its observers are done";

    release.set_value();
    receiver.drain();
    // Counts every frame taken in, including the status frames that a newer one replaced before
    // they were written.
    EXPECT_EQ(receiver.framesHandled(), 1u + CubaseFeedbackReceiver::maxPages + 2000u);
    for (int page : {0, 819})
        EXPECT_TRUE(fs::exists(dir / ("catalog-" + std::to_string(page) + ".json"))) << page;
    EXPECT_EQ(stored(dir / "status.json").at("seq").asInt64(), 1999);
    // One receipt, one file per page and one status. The pages have different names, so none
    // replaces another, while the 2000 status frames shrink to the last one.
    EXPECT_EQ(receiver.filesWritten(), 1u + CubaseFeedbackReceiver::maxPages + 1u)
        << "the status frames that waited are written once";
}

TEST(FeedbackFlood, AReceiptBehindTwentyThousandStatusFramesReachesTheWaitingInsert) {
    JackServer server;
    ASSERT_TRUE(server.started()) << server.log();
    TempDir dir;
    platform::linux_impl::JackMidiPorts ports(server.name());
    // Declared empty because of a circle: the clock's condition needs both objects, and the
    // receiver needs the clock. The condition is evaluated when the clock sleeps, and by then both
    // are set.
    std::unique_ptr<CubaseFeedbackReceiver> receiver;
    std::unique_ptr<FeedbackFlood> daw;
    DeliveredClock clock([&] { return receiver->framesHandled() >= daw->sent(); });
    receiver = std::make_unique<CubaseFeedbackReceiver>(dir.path(), DAWSysExProtocol::cubase, clock);
    DAWMIDISource source(ports, DAWMIDISource::cubaseName, dir / "source.lock",
                         [&](std::span<const std::uint8_t> packet) { receiver->receive(packet); });
    // Comes after the source, whose destination port has to exist before the flood can connect to
    // it.
    daw = std::make_unique<FeedbackFlood>(ports, server.name(), "qel-flood", DAWMIDISource::cubaseName);

    const auto start = clock.now();
    const auto receipt = receiver->awaitMoveReceipt(
        "R1", 40ms,
        [&] {
            // The flood is sent from inside the wait for the receipt, so the receipt is the last
            // of 20,001 frames and everything before it has to be worked through first.
            for (std::uint64_t n = 0; n < floodFrames; ++n)
                daw->send(DAWSysExProtocol::cubase, FeedbackFlood::status(n));
            daw->send(DAWSysExProtocol::cubase,
                      R"({"version":1,"kind":"receipt","id":"R1","state":"move_checked"})");
        },
        [&]() -> std::optional<json::Value> {
            std::error_code missing;
            // The overload with an error code does not throw, and a file that is not there yet
            // simply means another poll.
            if (!fs::exists(dir / "receipt.json", missing))
                return std::nullopt;
            auto object = stored(dir / "receipt.json");
            // The file holds one receipt at a time, so one with another id counts as not arrived
            // yet.
            return object.at("id").asString() == "R1" ? std::optional(object) : std::nullopt;
        });
    ASSERT_TRUE(receipt) << "no receipt; packets dropped: " << source.droppedPackets();
    // Measured in virtual time, where one poll adds 40 ms however long the delivery really took. A
    // second poll would already make it 80 ms.
    EXPECT_LE(clock.now() - start, 40ms) << "within the first poll interval once the frames were in";
    EXPECT_EQ(source.droppedPackets(), 0u);
    // Finishes the writes still pending, so that the file and the count below are final.
    receiver->drain();
    EXPECT_EQ(stored(dir / "status.json").at("seq").asInt64(), std::int64_t(floodFrames - 1));
    EXPECT_LT(receiver->filesWritten(), floodFrames) << "pending status frames share one write";
}

// A plain simulated clock is enough here, because the test itself waits for the frames and no
// insert is polling.
TEST(FeedbackFlood, StudioProKeepsTheNewestStatusAndTheReceiptBehindAFlood) {
    JackServer server;
    ASSERT_TRUE(server.started()) << server.log();
    TempDir dir;
    SimulatedClock clock;
    platform::linux_impl::JackMidiPorts ports(server.name());
    StudioProFeedbackReceiver receiver(dir.path(), clock);
    DAWMIDISource source(ports, DAWMIDISource::fenderName, dir / "source.lock",
                         [&](std::span<const std::uint8_t> packet) { receiver.receive(packet); });
    FeedbackFlood daw(ports, server.name(), "qel-flood", DAWMIDISource::fenderName);
    for (std::uint64_t n = 0; n < floodFrames; ++n)
        daw.send(DAWSysExProtocol::studioPro, FeedbackFlood::status(n));
    daw.send(DAWSysExProtocol::studioPro, R"({"version":1,"kind":"receipt","id":"R2"})");
    // Expects 20,001 frames, the flood and the receipt. If it gives up, the message shows whether
    // frames were dropped or are still unhandled.
    ASSERT_TRUE(receiver.waitForFrames(daw.sent(), LineChild::hangLimit))
        << "handled " << receiver.framesHandled() << " of " << daw.sent() << ", dropped "
        << source.droppedPackets();
    EXPECT_EQ(stored(dir / "receipt.json").at("id").asString(), "R2");
    EXPECT_EQ(stored(dir / "status.json").at("seq").asInt64(), std::int64_t(floodFrames - 1));
    // The count includes the receipt's file, so the status frames must have shared writes to stay
    // below the number sent.
    EXPECT_LT(receiver.filesWritten(), floodFrames);
    EXPECT_EQ(source.droppedPackets(), 0u);
}
