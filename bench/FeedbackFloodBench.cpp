// Twenty thousand status frames and a receipt through a real JACK server (a jackd of its own on the
// dummy driver, started as the tests start theirs) into the Cubase/Nuendo feedback receiver: the time until
// every frame is handled and its files written, and the longest run of the MIDI thread's packet callback.

#include "Orrelin/Bridges/Cubase/CubaseFeedbackReceiver.h"
#include "Orrelin/Bridges/Midi/DAWMIDISource.h"
#include "Platform/Linux/JackMidiPorts.h"
#include "Platform/Linux/SystemClock.h"
#include "PluginCore/Insert/DAWSysExProtocol.h"
#include "support/JackServer.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <jack/jack.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace qel;
using Steady = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr std::uint64_t frames = 20'000;

std::string frame(const std::string& json) {
    return std::string("\xF0\x7DQEL") + static_cast<char>(sysex::feedbackTag(DAWSysExProtocol::cubase)) +
           json + "\xF7";
}

void BM_FeedbackFloodThroughJack(benchmark::State& state) {
    test::JackServer server;
    if (!server.started()) {
        state.SkipWithError("jackd did not start");
        return;
    }
    const fs::path dir = fs::temp_directory_path() / ("qel-flood-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    platform::linux_impl::SystemClock clock;
    platform::linux_impl::JackMidiPorts ports(server.name());
    for (auto _ : state) {
        CubaseFeedbackReceiver receiver(dir, DAWSysExProtocol::cubase, clock);
        std::atomic<std::int64_t> longest{0};
        DAWMIDISource source(
            ports, DAWMIDISource::cubaseName, dir / "source.lock", [&](std::span<const std::uint8_t> packet) {
                const auto began = Steady::now();
                receiver.receive(packet);
                const auto took =
                    std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now() - began).count();
                std::int64_t seen = longest.load();
                while (took > seen && !longest.compare_exchange_weak(seen, took)) {
                }
            });
        auto client = ports.createClient("qel-bench-flood");
        auto sender = client->createSource("qel-bench-flood", std::nullopt);
        {
            jack_status_t status{};
            auto options = static_cast<jack_options_t>(JackNoStartServer | JackServerName);
            jack_client_t* wiring =
                jack_client_open("qel-bench-wiring", options, &status, server.name().c_str());
            jack_connect(wiring, "qel-bench-flood:source", "Orrelin Cubase:destination");
            jack_client_close(wiring);
        }
        const auto began = Steady::now();
        std::uint64_t sent = 0;
        auto send = [&](const std::string& json) {
            const std::string bytes = frame(json);
            for (;;) {
                try {
                    sender->send({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
                    ++sent;
                    return;
                } catch (const platform::MidiError&) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
        };
        for (std::uint64_t n = 0; n < frames; ++n)
            send(R"({"version":1,"bridge_revision":2,"kind":"status","instance":"I1","seq":)" +
                 std::to_string(n) + "}");
        send(R"({"version":1,"kind":"receipt","id":"R1","state":"move_checked"})");
        const bool drained = receiver.waitForFrames(sent, std::chrono::minutes(5));
        const double seconds = std::chrono::duration<double>(Steady::now() - began).count();
        state.SetIterationTime(seconds);
        if (!drained)
            state.SkipWithError("not every frame arrived");
        state.counters["drain_s"] = seconds;
        state.counters["longest_callback_us"] = double(longest.load()) / 1000.0;
        state.counters["files_written"] = double(receiver.filesWritten());
        state.counters["dropped"] = double(source.droppedPackets());
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}
BENCHMARK(BM_FeedbackFloodThroughJack)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
