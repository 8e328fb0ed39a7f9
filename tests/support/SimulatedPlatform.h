#pragma once
// A platform made of simulations: virtual time, an empty Audio Unit registry and an application
// lookup that knows nothing until a test registers locations.

#include "Platform/Platform.h"
#include "support/SimulatedApplicationInstallation.h"
#include "support/SimulatedApplicationLocator.h"
#include "support/SimulatedAudioUnitRegistry.h"
#include "support/SimulatedClock.h"
#include "support/SimulatedMainBundle.h"
#include "support/SimulatedMidiNetwork.h"
#include "support/SimulatedRunningApplications.h"
#include "support/SimulatedSoftwareUpdater.h"
// The credentials vault's facilities.
#include "support/SimulatedKeychain.h"
#include "support/SimulatedUserActivity.h"
#include "support/SimulatedUserAuthentication.h"
#include "support/SimulatedSystemAppearance.h"
#include "support/SimulatedFileViewer.h"
// The workspace's application activations.
#include "support/SimulatedWorkspaceEvents.h"
// The running applications and child processes the DAW automation drives.
#include "support/SimulatedProcesses.h"
#include "support/SimulatedWorkspace.h"

namespace qel::test {

class SimulatedPlatform {
public:
    SimulatedPlatform() = default;
    SimulatedPlatform(const SimulatedPlatform&) = delete;
    SimulatedPlatform& operator=(const SimulatedPlatform&) = delete;

    platform::Platform platform() {
        return platform::Platform{clock,
                                  audioUnitRegistry,
                                  applicationLocator,
                                  mainBundle,
                                  runningApplications,
                                  applicationInstallation,
                                  softwareUpdater,
                                  keychain,
                                  userAuthentication,
                                  userActivity,
                                  systemAppearance,
                                  fileViewer,
                                  workspaceEvents,
                                  midiNetwork,
                                  workspace,
                                  processes};
    }

    SimulatedClock clock;
    SimulatedAudioUnitRegistry audioUnitRegistry;
    SimulatedApplicationLocator applicationLocator;
    SimulatedMainBundle mainBundle;
    SimulatedRunningApplications runningApplications{clock};
    SimulatedApplicationInstallation applicationInstallation;
    SimulatedSoftwareUpdater softwareUpdater{clock};
    // The credentials vault's facilities.
    SimulatedKeychain keychain;
    SimulatedUserAuthentication userAuthentication;
    SimulatedUserActivity userActivity{clock};
    SimulatedSystemAppearance systemAppearance;
    SimulatedFileViewer fileViewer;
    // The workspace's application activations.
    SimulatedWorkspaceEvents workspaceEvents;
    // Virtual MIDI ports with a DAW-side peer.
    SimulatedMidiNetwork midiNetwork{clock};
    // The running applications and child processes the DAW automation drives.
    SimulatedWorkspace workspace;
    SimulatedProcesses processes;
};

} // namespace qel::test
