#pragma once
// The Studio Pro bridge as the application assembles it, with only the platform simulated: a
// Studio Pro bundle and process, its effect editor as a rendered scene, the settings catalogue in
// a temporary home, and the real probe device scripts running under node behind the project's
// JACK relay on a JACK server of the test's own. The clock is the test's: each wait of the bridge
// moves the probe host's clock too, after the probe has read what was sent, and returns once the
// probe's answers are stored; no wait depends on how quickly the machine runs.

#include "Orrelin/Bridges/StudioPro/StudioProConnection.h"
#include "Platform/Linux/JackMidiPorts.h"
#include "support/JackServer.h"
#include "support/LineChild.h"
#include "support/SimulatedClock.h"
#include "support/SimulatedPermissions.h"
#include "support/SimulatedWorkspace.h"
#include "support/TempDir.h"
#include "support/sim/SceneBuilder.h"
#include "support/sim/SimulatedTextRecognizer.h"
#include "support/sim/SimulatedUiScene.h"
#include "support/sim/VirtualTime.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qel::test {

class StudioProProbe;

// Virtual time for the application and the probe host alike: a sleep moves the time, then lets the
// probe catch up with it (see StudioProProbe::advance).
class StudioProClock final : public platform::Clock {
public:
    MonotonicTime now() const override { return base.now(); }
    WallTime wallNow() const override { return base.wallNow(); }
    bool sleep(Duration duration, std::stop_token stop = {}) override;
    double wallSeconds() const;

    SimulatedClock base;
    std::atomic<StudioProProbe*> probe{nullptr};
    // The connection whose commands the probe must have read and whose receiver must have stored the
    // probe's answers before a wait returns; none: the probe's clock moves alone.
    std::atomic<StudioProConnection*> connection{nullptr};
};

// A Studio Pro bundle with this short version string under the home's "Applications", and Studio
// Pro's settings catalogue (Pro-Q 3) for both architectures in the home.
std::filesystem::path writeStudioProBundle(TempDir& home, const std::string& name,
                                           const std::string& version);
// The probe model of a session: "Drums" and the selected "Vocals" with these inserts.
std::string studioProModel(const std::vector<std::string>& inserts, const std::string& focus = "[]");

// What the application shows when the probe refuses to load `effect` into `channel`: Studio Pro's
// device scripts have no way to load an effect.
std::string studioProCannotLoad(const std::string& effect, const std::string& channel);

// The Studio Pro stand-in: bundle, process and catalogue, without the probe.
struct StudioProHost {
    StudioProHost();

    TempDir home;
    StudioProClock clock;
    sim::VirtualTime time; // the scene's bookkeeping only: the bridge's waits run on `clock`
    sim::SimulatedUiScene scene{time};
    sim::SimulatedTextRecognizer recognizer;
    SimulatedPermissions permissions{clock};
    SimulatedWorkspace workspace;
    std::filesystem::path bundle;
    platform::Pid pid = 0;

    // A Studio Pro bundle with this short version string.
    std::filesystem::path makeBundle(const std::string& name, const std::string& version);
    StudioProConnection::Environment environment(platform::MidiPorts& ports);
    // FabFilter's Pro-Q 3 as the library knows it (VST3).
    static Plugin proQ();
};

// The effect editor of the selected channel: one window whose title names the insert in focus and
// whose top band shows the numbered tabs; clicks and drags on the tabs reach the probe's model.
class StudioProEditor {
public:
    StudioProEditor(StudioProHost& host, std::string channel, std::vector<std::string> inserts, int focus,
                    StudioProProbe* probe);
    std::uint32_t window() const { return window_; }
    // The inserts the probe reports after loading an effect.
    void setInserts(std::vector<std::string> inserts);
    std::vector<std::string> inserts() const;
    // Studio Pro does not take the drag: the tabs stay where they are.
    void ignoreDrags() { ignoreDrags_ = true; }

private:
    void redrawLocked();
    std::optional<int> tabAt(double x) const;

    StudioProHost& host_;
    std::string channel_;
    std::vector<std::string> inserts_;
    int focus_;
    StudioProProbe* probe_;
    bool ignoreDrags_ = false;
    std::uint32_t window_ = 0;
    platform::Element element_{};
    std::optional<platform::Element> strip_;
    std::vector<platform::Rect> tabRects_;
    mutable std::recursive_mutex mutex_;
};

// A running probe: the device scripts under node, connected once the application's port is open,
// on the clock's time. Its calls may come from any thread, one at a time.
class StudioProProbe {
public:
    StudioProProbe(const JackServer& server, StudioProClock& clock);
    ~StudioProProbe();
    StudioProProbe(const StudioProProbe&) = delete;
    StudioProProbe& operator=(const StudioProProbe&) = delete;
    LineChild& child() { return *child_; }
    // Sends a control command and waits for its "ok".
    void command(const std::string& json);
    std::string state();
    // Moves the probe's clock to the clock's time once it has read every command the connection
    // sent, and waits until the connection's receiver has handled every frame the probe sent.
    void advance();
    // Lets time pass in steps of 100 ms until `done` holds; false when `limit` of virtual time
    // passed first.
    bool advanceUntil(const std::function<bool()>& done,
                      std::chrono::seconds limit = std::chrono::seconds(30));

private:
    // The next line, or std::runtime_error naming what was asked.
    std::string answer(const std::string& asked);

    StudioProClock& clock_;
    std::mutex mutex_;
    std::unique_ptr<LineChild> child_;
};

} // namespace qel::test
