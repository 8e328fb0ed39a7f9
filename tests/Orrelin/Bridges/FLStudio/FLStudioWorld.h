#pragma once
// The application's FL Studio connection, assembled as `main` does, against the real controller
// script in python3 with a small fake of FL's script modules. The MIDI runs through a JACK server
// of the test's own and the project's relay; the screen, input and workspace are simulated. Every
// wait of the bridge runs the script in lockstep: the harness takes the command frames the bridge
// sent, the user's input, and one idle tick, and the clock returns once the script's feedback has
// reached the status file.

#include "Orrelin/Bridges/FLStudio/FLStudioConnection.h"
#include "Platform/Linux/JackMidiPorts.h"
#include "support/JackServer.h"
#include "support/LineChild.h"
#include "support/ScopedEnvironment.h"
#include "support/SimulatedClock.h"
#include "support/SimulatedPermissions.h"
#include "support/SimulatedWorkspace.h"
#include "support/TempDir.h"
#include "support/sim/SimulatedTextRecognizer.h"
#include "support/sim/SimulatedUiScene.h"
#include "support/sim/VirtualTime.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qel::test {

// JACK's ports, counting the packets our sources sent and our destinations have handled.
class CountingMidiPorts final : public platform::MidiPorts {
public:
    explicit CountingMidiPorts(const std::string& server) : inner_(server) {}
    std::unique_ptr<platform::MidiClient> createClient(const std::string& name) override;

    int sent() const { return sent_; }
    // True when `count` packets were handled in all before the bounded wait ran out.
    bool waitHandled(int count);

private:
    class Client;
    class Source;
    platform::linux_impl::JackMidiPorts inner_;
    std::atomic<int> sent_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    int handled_ = 0;
};

class FLClock final : public platform::Clock {
public:
    MonotonicTime now() const override { return base.now(); }
    WallTime wallNow() const override { return base.wallNow(); }
    bool sleep(Duration duration, std::stop_token stop = {}) override;
    double wallSeconds() const;

    SimulatedClock base;
    std::function<void()> onSleep;
};

struct FLSlotSpec {
    std::string name; // empty: a free slot
};

class FLWorld {
public:
    static constexpr int slotX = 600;
    static constexpr int slotY = 200;
    static constexpr int pitch = 20;

    FLWorld();
    ~FLWorld();

    // The plug-in database: a registered VST3 preset (with its info file) and any other presets.
    void registerPreset(const std::string& name, const std::string& vendor, const std::string& cid,
                        const std::string& bytes = "FST-PRO-Q-3");
    void addPickerPreset(const std::string& relative, const std::string& bytes);
    std::filesystem::path database() const;
    std::filesystem::path userData() const { return home / "Documents/Image-Line/FL Studio"; }

    // The mixer FL shows (ten slot labels on screen) and the scenario the fake FL starts with.
    void startFL(const std::vector<std::string>& slots, const std::string& extra = "");
    std::string ask(const std::string& line);

    TempDir dir;
    std::filesystem::path home;
    ScopedEnvironment homeVariable;
    ScopedEnvironment dataVariable;
    JackServer server;
    std::unique_ptr<CountingMidiPorts> ports;
    FLClock clock;
    sim::VirtualTime sceneTime;
    sim::SimulatedUiScene scene{sceneTime};
    sim::SimulatedTextRecognizer recognizer;
    SimulatedPermissions permissions{clock};
    SimulatedWorkspace workspace;
    platform::Pid flPid = 0;
    std::unique_ptr<FLStudioConnection> connection;
    std::unique_ptr<LineChild> harness;

private:
    void tick();
    std::size_t transcriptSeen_ = 0;
};

} // namespace qel::test
