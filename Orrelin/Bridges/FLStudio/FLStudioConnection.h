#pragma once
// The one FL Studio connection of the process: it installs the controller script into FL's user
// data folder, owns the virtual MIDI port "QEL Orrelin" under its lock, reads the status file the
// probe receiver writes, sends one command at a time and waits for its answer, and inserts an
// effect through FL's plug-in picker (moving it up behind an open effect when needed).
// Blocking: every wait goes through the clock and ends with platform::Cancelled when the stop
// token asks. Meant for one worker queue; its state is guarded, so the view may call from the UI
// thread at the same time.

#include "Orrelin/Bridges/FLStudio/FLStudioSlotRows.h"
#include "Orrelin/Bridges/Midi/DAWMIDISource.h"
#include "Platform/Clock.h"
#include "Platform/MidiPorts.h"
#include "Platform/Permissions.h"
#include "Platform/TextRecognizer.h"
#include "Platform/UiScene.h"
#include "Platform/Workspace.h"
#include "PluginCore/Bridges/FLStudio/FLStudioPresetCatalog.h"
#include "PluginCore/Bridges/FLStudio/FLStudioProtocol.h"
#include "PluginCore/Bridges/FLStudio/FLStudioUserData.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Json.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qel {

class FLStudioConnection {
public:
    struct Services {
        platform::Clock& clock;
        platform::Workspace& workspace;
        platform::UiScene& scene;
        platform::Permissions& permissions;
        platform::TextRecognizer& recognizer;
        platform::MidiPorts& midiPorts;
    };
    struct Locations {
        std::filesystem::path home;
        // The application's folder "QELOrrelin" in the user's data folder.
        std::filesystem::path appFolder;
        // The bundle's "FLStudio/device_QELOrrelinProbe.py"; absent when the bundle lacks it.
        std::optional<std::filesystem::path> script;

        static Locations standard();
        std::filesystem::path bridgeFolder() const { return appFolder / "FLStudioBridge"; }
        std::filesystem::path probeFolder() const { return appFolder / "FLStudioBridge/probe-v1"; }
        std::filesystem::path lockFile() const { return appFolder / "DAWBridgeLocks/fl-midi-source.lock"; }
        std::filesystem::path statusFile() const { return probeFolder() / "status.json"; }
    };
    struct Ports {
        std::unique_ptr<DAWMIDISource> source;
        platform::Clock::WallTime time;
    };
    using ResolveUserData = std::function<FLStudioUserData()>;
    using OpenPorts = std::function<Ports(const FLStudioUserData&, const std::filesystem::path& probeFolder)>;
    struct Status {
        FLStudioSnapshot snapshot;
        json::Value raw;
    };

    static constexpr const char* scriptName = "device_QELOrrelinProbe.py";
    static constexpr const char* portName = "QEL Orrelin";

    // Without functions: FL's user data below the home folder, and `makePorts`.
    FLStudioConnection(Services services, Locations locations, ResolveUserData resolve = {},
                       OpenPorts open = {});
    ~FLStudioConnection();

    // Starts in the background when the FL bridge was used before; a failure is dropped.
    void prepareIfUsedBefore();
    // Throws DAWInsertError, a file or MIDI failure, or platform::Cancelled.
    FLStudioUserData start(std::stop_token stop = {});
    bool isConnected();
    void closePorts();
    // Raises the generation, cancels a start under way and closes the port.
    void disconnect();
    std::uint64_t disconnectCount() const;

    // Installs the script into the user data folder and opens the port with its receiver.
    static Ports makePorts(platform::MidiPorts& ports, platform::Clock& clock, const Locations& locations,
                           const FLStudioUserData& userData, const std::filesystem::path& probeFolder);
    // Permission refusals in FL's folder become the message that names it; others pass unchanged.
    static std::exception_ptr fileAccessError(std::exception_ptr error, const FLStudioUserData& userData);

    Status status(platform::Pid pid);
    void command(const std::string& action, const std::string& token, platform::Pid pid, json::Object fields,
                 std::stop_token stop = {});
    // The command text as sent: sorted keys, every code unit above 127 escaped.
    static std::string asciiJSON(const json::Value& value);

    DAWInsertPlan insert(const Plugin& plugin, const std::vector<std::string>& categories, platform::Pid pid,
                         std::stop_token stop = {});
    DAWInsertPlan insertPrepared(const FLStudioPreset& preset, const FLStudioPickerPreset& picker,
                                 const FLStudioSnapshot& before, const json::Value& raw, platform::Pid pid,
                                 int slot, const DAWInsertPlan& plan, const FLStudioUserData& userData,
                                 std::uint64_t connectionGeneration, std::stop_token stop = {});
    void requireHover(platform::Point at, int slot, platform::Pid pid, std::stop_token stop = {});
    void moveInserted(const FLStudioSlotRows& rows, int from, int to, const std::string& token,
                      platform::Pid pid, const FLStudioSnapshot& snapshot, const std::string& name,
                      std::stop_token stop = {});
    void typeQuery(const std::string& query, platform::Pid pid);

    const Locations& locations() const { return locations_; }

private:
    struct StartTask {
        std::shared_future<FLStudioUserData> result;
        std::stop_source stop;
    };
    FLStudioUserData runStart(std::shared_ptr<StartTask> task);
    bool sameConnection(std::uint64_t generation, const FLStudioUserData& userData);
    bool flInFront(platform::Pid pid);
    void pause(double seconds, std::stop_token stop);
    Status unchangedTrack(const FLStudioSnapshot& before, platform::Pid pid);
    void moveStep(const FLStudioSlotRows& rows, int current, const std::string& token, platform::Pid pid,
                  std::stop_token stop);

    Services services_;
    Locations locations_;
    ResolveUserData resolveUserData_;
    OpenPorts openPorts_;

    mutable std::recursive_mutex mutex_;
    std::shared_ptr<StartTask> starting_;
    std::uint64_t disconnectCount_ = 0;
    std::optional<FLStudioUserData> activeInsertUserData_;
    std::unique_ptr<DAWMIDISource> source_;
    std::optional<FLStudioUserData> connectedUserData_;
    bool busy_ = false;
    std::optional<platform::Clock::WallTime> startedAt_;
    std::vector<std::thread> background_;
};

} // namespace qel
