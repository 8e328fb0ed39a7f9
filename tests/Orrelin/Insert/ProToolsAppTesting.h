#pragma once
// The application as `main` assembles it with a running simulated Pro Tools on the platform's
// UI-automation scene, Accessibility granted, and Pro-Q 3 in its insert menu.

#include "../Bridges/DAWChildClock.h"
#include "../Bridges/ProTools/ProToolsHarness.h"
#include "AppInsertTesting.h"

#include <chrono>

namespace qel::test {

class ProToolsAppTest : public AppInsertTest {
protected:
    ProToolsAppTest() {
        proTools.offer("Pro-Q 3", "FabFilter");
        platform::RunningApp running;
        running.pid = proTools.pid();
        running.bundleID = daw::bundleID(DAWTarget::proTools);
        running.name = "Pro Tools";
        env.simulated.workspace.start(running);
        env.simulated.permissions.setAccessibility(true);
    }
    ~ProToolsAppTest() override { stopApp(); }

    DAWChildClock clock{std::chrono::system_clock::now()};
    logic::SceneWorkspace workspace{env.simulated.workspace, env.simulated.uiScene};
    protools::SimulatedProTools proTools{env.simulated.uiScene};
    Plugin proQ = protools::aaxPlugin("Pro-Q 3", "FabFilter");
};

} // namespace qel::test
