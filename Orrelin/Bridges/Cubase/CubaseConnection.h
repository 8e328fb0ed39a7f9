#pragma once
// The application's link to the QELMedia Orrelin MIDI Remote script in Cubase or Nuendo: the
// script's installation, the port pair under its lock, the SysEx requests, the feedback files the
// receiver keeps, and the insert of one plug-in into the selected MixConsole channel.
//
// The blocking calls wait through the clock and are meant for the bridge's own queue; one insert
// runs at a time per connection.

#include "Orrelin/Bridges/Cubase/CubaseFeedbackReceiver.h"
#include "Orrelin/Bridges/Cubase/SteinbergInsertGesture.h"
#include "Orrelin/Bridges/Midi/DAWMIDISource.h"
#include "Platform/Clock.h"
#include "Platform/MidiPorts.h"
#include "Platform/Permissions.h"
#include "Platform/UiScene.h"
#include "Platform/Workspace.h"
#include "PluginCore/Bridges/Cubase/CubasePluginCatalog.h"
#include "PluginCore/Bridges/Cubase/CubaseSnapshot.h"
#include "PluginCore/Bridges/Cubase/SteinbergBridgeConfiguration.h"
#include "PluginCore/Bridges/Cubase/SteinbergMoveJournal.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Insert/SteinbergEndOffer.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Json.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace qel {

class CubaseConnection {
public:
    struct Locations {
        std::filesystem::path home;
        // The application's data folder; the bridge folder is "QELOrrelin/<title>Bridge/v1" in it.
        std::filesystem::path applicationSupport;
        // "Cubase/QELMedia_Orrelin.js" of the resource bundle; absent when the bundle lacks it.
        std::optional<std::filesystem::path> script;
        // "FLStudio/device_QELOrrelinProbe.py" of the resource bundle.
        std::optional<std::filesystem::path> flStudioScript;

        // The user's folders and this program's resource bundle.
        static Locations standard();
    };

    struct Services {
        platform::Clock& clock;
        platform::MidiPorts& midiPorts;
        platform::Workspace& workspace;
        platform::UiScene& uiScene;
        platform::Permissions& permissions;
        // Reads the MixConsole for the moves between slots; without one the screen cannot be read.
        platform::TextRecognizer* textRecognizer = nullptr;
    };

    CubaseConnection(DAWTarget target, Services services, Locations locations);
    ~CubaseConnection();

    const SteinbergBridgeConfiguration& configuration() const { return configuration_; }
    std::filesystem::path directory() const;
    std::filesystem::path installedScript() const;

    // Makes sure the port pair is open: installs or refreshes the script, creates the bridge folder
    // and opens the ports under the lock. Throws DAWInsertError, DAWMIDISource::Failure or a file error.
    void start();
    // Closes the port pair at once and makes a running start fail with platform::Cancelled; never fails.
    void stop();
    bool isConnected() const;

    // Rewrites installed scripts (Cubase, Nuendo, FL Studio) that differ from what this version
    // ships, for DAWs connected before. Reports nothing.
    static void refreshInstalledScripts(const Locations& locations);
    // The German Documents-access text for a refused access; other errors are rethrown unchanged.
    [[noreturn]] static void throwDocumentsError(const std::filesystem::filesystem_error& error,
                                                 DAWTarget target);
    // The title of the DAW's focused window; none on every failure.
    std::optional<std::string> focusedWindowTitle(platform::Pid pid);

    // The exchange.
    std::string send(const std::string& action, const std::string& instance, json::Value fields,
                     const std::string& id);
    json::Value read(const std::string& name) const;
    json::Value status() const;
    CubaseSnapshot snapshot(const json::Value* value) const;
    void checkError(const json::Value& result) const;
    void discard(const SteinbergEndOffer& offer);
    static std::string confirmedPositions(const SteinbergMoveJournal& journal);
    std::string selectionMessage() const;

    // Inserts the plug-in into the selected MixConsole channel. Throws DAWInsertError, a
    // SteinbergEndOffer for the user to answer, or platform::Cancelled when `stop` ends a wait.
    DAWInsertPlan insert(const Plugin& plugin, const std::vector<std::string>& categories, platform::Pid pid,
                         const std::optional<SteinbergEndOffer>& confirmedEnd, std::stop_token stop = {});

    // Requests sent so far (tests wait for the script to have read them).
    std::uint64_t requestsSent() const { return sent_.load(); }
    // The receiver of the open port pair, or null.
    std::shared_ptr<CubaseFeedbackReceiver> receiver() const;

private:
    DAWInsertPlan runInsert(const Plugin& plugin, const std::vector<std::string>& categories,
                            platform::Pid pid, const std::optional<SteinbergEndOffer>& confirmedEnd,
                            std::stop_token stop);
    void load(const CubasePluginEntry& entry, int slot, platform::Pid pid, const std::string& instance,
              const std::string& token, const CubaseSnapshot& before, const SteinbergMoveJournal* journal,
              bool confirmed, bool& attempted, std::stop_token stop);

    // One between-slots insert's moves.
    struct MoveRequest {
        std::string token;
        std::string instance;
        std::string pluginUID;
        bool cascade = false;
    };
    SteinbergInsertGesture gesture(std::stop_token stop);
    CubaseSnapshot moveSuccessor(const SteinbergMoveJournal& journal, int slot, platform::Pid pid,
                                 const MoveRequest& request, std::stop_token stop);
    CubaseSnapshot checkMove(const std::string& phase, int source, const MoveRequest& request,
                             std::stop_token stop);
    void awaitNativeMove(const SteinbergMoveJournal& journal, int slot, const std::string& instance,
                         std::stop_token stop);
    std::optional<CubaseSnapshot> nextMixerSnapshot(const std::string& instance, std::stop_token stop);
    std::string observedPosition(const SteinbergMoveJournal& journal, int slot, const std::string& instance,
                                 std::stop_token stop);
    void runMoves(SteinbergMoveJournal& journal, platform::Pid pid, const MoveRequest& request,
                  std::stop_token stop);
    SteinbergEndOffer placementOffer(const CubaseSnapshot& before, const json::Value& fields, int slot,
                                     const std::string& token, const std::string& instance,
                                     const Plugin& plugin, platform::Pid pid, bool supportsBetween,
                                     bool supportsCascade, std::stop_token stop);
    void pause(std::stop_token stop);
    std::optional<json::Value> tryRead(const std::string& name) const;
    [[noreturn]] void setupFailure() const;

    struct Opened {
        std::unique_ptr<DAWMIDISource> source;
        std::shared_ptr<CubaseFeedbackReceiver> receiver;
        double time = 0;
    };
    // Installs the script, creates the bridge folder and opens the ports; off the lock.
    Opened openPorts();

    SteinbergBridgeConfiguration configuration_;
    Services services_;
    Locations locations_;
    mutable std::mutex mutex_;
    std::unique_ptr<DAWMIDISource> source_;
    std::shared_ptr<CubaseFeedbackReceiver> receiver_;
    std::optional<double> startedAt_;
    bool starting_ = false;
    std::uint64_t disconnectCount_ = 0;
    std::condition_variable startDone_;
    std::exception_ptr lastStartError_;
    bool lastStartCancelled_ = false;
    std::atomic<bool> busy_{false};
    std::atomic<std::uint64_t> sent_{0};
};

} // namespace qel
