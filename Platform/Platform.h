#pragma once
// Every facility of the platform layer, handed down from `main` (the Linux ones) or from a test (the
// simulated ones). It only refers to them: whoever builds it keeps them alive.

#include "Platform/ApplicationInstallation.h"
#include "Platform/ApplicationLocator.h"
#include "Platform/AudioUnitRegistry.h"
#include "Platform/Clock.h"
#include "Platform/FileViewer.h"
#include "Platform/MainBundle.h"
#include "Platform/MidiPorts.h"
#include "Platform/RunningApplications.h"
#include "Platform/SoftwareUpdater.h"
// The credentials vault's facilities.
#include "Platform/Keychain.h"
#include "Platform/SystemAppearance.h"
#include "Platform/UserActivity.h"
#include "Platform/UserAuthentication.h"
// The workspace's application activations.
#include "Platform/WorkspaceEvents.h"
// The UI-automation scene of the DAW bridges.
#include "Platform/Permissions.h"
#include "Platform/TextRecognizer.h"
#include "Platform/UiScene.h"
// The running applications and child processes the DAW automation drives.
#include "Platform/Processes.h"
#include "Platform/Workspace.h"
// Quick Deck: the settings broadcast between processes and the global hot keys.
#include "Platform/DistributedNotifications.h"
#include "Platform/HotKeys.h"

namespace qel::platform {

struct Platform {
    Clock& clock;
    AudioUnitRegistry& audioUnitRegistry;
    ApplicationLocator& applicationLocator;
    MainBundle& mainBundle;
    RunningApplications& runningApplications;
    ApplicationInstallation& applicationInstallation;
    SoftwareUpdater& softwareUpdater;
    // The credentials vault's facilities.
    Keychain& keychain;
    UserAuthentication& userAuthentication;
    UserActivity& userActivity;
    // The desktop facilities of the windowed application.
    SystemAppearance& systemAppearance;
    FileViewer& fileViewer;
    // The workspace's application activations.
    WorkspaceEvents& workspaceEvents;
    // Virtual MIDI ports of the MIDI-bridged DAWs.
    MidiPorts& midiPorts;
    // The UI-automation scene of the DAW bridges.
    UiScene& uiScene;
    TextRecognizer& textRecognizer;
    Permissions& permissions;
    // The running applications and child processes the DAW automation drives.
    Workspace& workspace;
    Processes& processes;
    // Quick Deck: the settings broadcast between processes and the global hot keys.
    DistributedNotifications& distributedNotifications;
    HotKeys& hotKeys;
};

} // namespace qel::platform
