#pragma once
// The application's Cubase/Nuendo connection on a JACK server of the test's own, and the real
// MIDI Remote script it installed, run by node against the fake MIDI Remote API. The clock is the
// test's: each wait of the bridge first lets the script read what was sent, advances the script's
// clock and waits until its answers are stored.

#include "Orrelin/Bridges/Cubase/CubaseConnection.h"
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

#include <filesystem>
#include <memory>
#include <string>

namespace qel::test {

class CubaseHarnessClock final : public platform::Clock {
public:
    MonotonicTime now() const override { return base.now(); }
    WallTime wallNow() const override { return base.wallNow(); }
    bool sleep(Duration duration, std::stop_token stop = {}) override;
    double wallSeconds() const;
    // Lets the script catch up with what was sent, without moving time.
    void sync();

    SimulatedClock base;
    LineChild* harness = nullptr;
    CubaseConnection* connection = nullptr;
};

class CubaseWorld {
public:
    explicit CubaseWorld(DAWTarget target = DAWTarget::cubase);
    ~CubaseWorld();

    // A second application instance on the same home folder and JACK server.
    std::unique_ptr<CubaseConnection> secondInstance();
    // Starts the connection, then the installed script in node with this scenario.
    void startDAW(const std::string& scenarioJSON);
    std::string ask(const std::string& command);
    void advance(double seconds);

    DAWTarget target;
    TempDir dir;
    std::filesystem::path home;
    ScopedEnvironment homeVariable;
    ScopedEnvironment dataVariable;
    JackServer server;
    std::unique_ptr<platform::linux_impl::JackMidiPorts> ports;
    CubaseHarnessClock clock;
    SimulatedWorkspace workspace;
    sim::VirtualTime sceneTime;
    sim::SimulatedUiScene scene{sceneTime};
    SimulatedPermissions permissions{clock};
    sim::SimulatedTextRecognizer recognizer;
    // The DAW's process and its bundle (Cubase 16 or Nuendo 15).
    platform::Pid dawPid = 0;
    std::filesystem::path bundle;
    CubaseConnection::Locations locations;
    std::unique_ptr<CubaseConnection> connection;
    std::unique_ptr<LineChild> harness;
};

} // namespace qel::test
