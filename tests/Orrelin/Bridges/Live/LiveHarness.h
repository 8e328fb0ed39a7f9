#pragma once
// The real QEL_Orrelin script in python3 against a small fake of Live, ticked in lockstep with a
// clock of the test: every wait of the bridge runs the script's update loop for that long.

#include "Orrelin/Bridges/Live/AbletonConnection.h"
#include "support/LineChild.h"
#include "support/ScopedEnvironment.h"
#include "support/SimulatedApplicationLocator.h"
#include "support/SimulatedClock.h"
#include "support/SimulatedWorkspace.h"
#include "support/TempDir.h"

#include <filesystem>
#include <memory>
#include <string>

namespace qel::test {

class HarnessClock final : public platform::Clock {
public:
    MonotonicTime now() const override { return base.now(); }
    WallTime wallNow() const override { return base.wallNow(); }
    bool sleep(Duration duration, std::stop_token stop = {}) override;
    double wallSeconds() const;

    SimulatedClock base;
    LineChild* harness = nullptr;
};

// The harness on the scripts in `remoteScripts` with the scenario file, ticked by `clock` from now on.
std::unique_ptr<LineChild> startLiveHarness(HarnessClock& clock, const std::filesystem::path& remoteScripts,
                                            const std::filesystem::path& scenario);
// Asks the harness to end and waits for it.
void stopLiveHarness(LineChild& harness);

// A home folder with Live 12.4.1 running, the connection of the application, and the harness once
// `startLive` ran.
class LiveWorld {
public:
    LiveWorld();
    ~LiveWorld();

    // Writes Live's Library.cfg so that the User Library lies in `folder` (created when asked).
    void relocateUserLibrary(const std::filesystem::path& folder, bool create = true);
    // Starts the harness on the scripts installed in the User Library with this scenario.
    void startLive(const std::string& scenarioJSON);
    // One line of the harness's answer to a command.
    std::string ask(const std::string& command);
    void advance(double seconds);

    std::filesystem::path userLibrary() const { return userLibrary_; }
    std::filesystem::path exchange() const { return connection->locations().exchange; }

    TempDir dir;
    std::filesystem::path home;
    ScopedEnvironment homeVariable;
    ScopedEnvironment dataVariable;
    HarnessClock clock;
    SimulatedWorkspace workspace;
    SimulatedApplicationLocator locator;
    std::filesystem::path liveBundle;
    int livePid = 0;
    std::unique_ptr<AbletonConnection> connection;
    std::unique_ptr<LineChild> harness;

private:
    std::filesystem::path userLibrary_;
};

} // namespace qel::test
