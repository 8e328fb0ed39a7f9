#pragma once
// The Studio Pro bridge as the application assembles it, with only the platform simulated: a
// Studio Pro bundle and process, its effect editor as a rendered scene, the settings catalogue in
// a temporary home, and the real probe device scripts running under node behind the project's
// JACK relay on a JACK server of the test's own.

#include "Orrelin/Bridges/StudioPro/StudioProConnection.h"
#include "Platform/Linux/JackMidiPorts.h"
#include "Platform/Linux/SystemClock.h"
#include "support/JackServer.h"
#include "support/LineChild.h"
#include "support/SimulatedPermissions.h"
#include "support/SimulatedWorkspace.h"
#include "support/TempDir.h"
#include "support/sim/SceneBuilder.h"
#include "support/sim/SimulatedTextRecognizer.h"
#include "support/sim/SimulatedUiScene.h"
#include "support/sim/VirtualTime.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qel::test {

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
    platform::linux_impl::SystemClock clock;
    sim::VirtualTime time; // the scene's bookkeeping only: every wait here runs on the real clock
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
                    LineChild* probe);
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
    LineChild* probe_;
    bool ignoreDrags_ = false;
    std::uint32_t window_ = 0;
    platform::Element element_{};
    std::optional<platform::Element> strip_;
    std::vector<platform::Rect> tabRects_;
    mutable std::recursive_mutex mutex_;
};

// A running probe: the device scripts under node, connected once the application's port is open.
class StudioProProbe {
public:
    StudioProProbe(const JackServer& server);
    LineChild& child() { return *child_; }
    // Sends a control command and waits for its "ok"; "changed" lines on the way go to `onChanged`.
    void command(const std::string& json);
    std::string state();
    // Reads the probe's lines until `done` holds, handing "changed" lines to the editor.
    void pump(const std::function<bool()>& done, StudioProEditor* editor);
    std::function<void(const std::string&)> onChanged;

private:
    std::unique_ptr<LineChild> child_;
};

} // namespace qel::test
