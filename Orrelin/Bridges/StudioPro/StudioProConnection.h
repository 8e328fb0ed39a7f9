#pragma once
// The application's one connection to Fender Studio Pro: installs the probe device, owns the
// virtual port pair "Orrelin Fender Probe" under its lock, sends commands to the probe as SysEx
// framed JSON and reads the feedback files the receiver writes. Inserts an effect into the
// selected Console channel through prepare, insert and receipt, and moves it behind an open
// editor's insert by dragging its tab.
//
// The operations block and wait through the clock, so the insert runs on a worker queue (never on
// the UI thread); the port state is locked, so the connection pane may start, check and stop it
// from the UI thread meanwhile. Every wait ends early when the stop token asks.

#include "Orrelin/Bridges/Midi/DAWMIDISource.h"
#include "Orrelin/Bridges/StudioPro/StudioProEditorTabs.h"
#include "Orrelin/Bridges/StudioPro/StudioProFeedbackReceiver.h"
#include "Platform/Clock.h"
#include "Platform/MidiPorts.h"
#include "Platform/Workspace.h"
#include "PluginCore/Bridges/StudioPro/StudioProSnapshot.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Json.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace qel {

class StudioProConnection {
public:
    struct Environment {
        platform::MidiPorts& midiPorts;
        platform::Clock& clock;
        platform::Workspace& workspace;
        StudioProScreen screen;
        // The user's home folder; the device, settings and bridge folders lie below it.
        std::filesystem::path home;
        // The bundle's "Fender" resource folder holding the four device files.
        std::filesystem::path deviceResources;
        // Where the application keeps its own data ("…/QELOrrelin" lies below it).
        std::filesystem::path dataHome;
    };

    static constexpr const char* portName = "Orrelin Fender Probe";
    static constexpr const char* setupMessage =
        "Verbinde Fender Studio Pro unter Einstellungen → DAW & iLok. Das externe Gerät «Orrelin API Probe» "
        "benötigt bei Senden und Empfangen den Port «Orrelin Fender Probe». Nach einem Skript-Update Studio "
        "Pro "
        "neu starten.";
    static constexpr const char* selectionMessage =
        "Wähle in Fenders Console genau einen Audio-, Instrumenten-, Bus-, FX- oder Ausgangskanal mit Mono- "
        "oder "
        "Stereoformat. Höchstens 64 Console-Kanäle, 64 Instrumente und 16 Inserts pro Kanal werden "
        "unterstützt.";
    static constexpr const char* lockHeldMessage =
        "Eine andere Orrelin-Instanz hält die Fender-Verbindung offen. Schließe diese zuerst.";
    static constexpr const char* busyMessage = "Fender Studio Pro verarbeitet noch einen Insert.";
    static constexpr const char* versionMessage =
        "Diese Fender-Testfunktion benötigt genau eine laufende Studio-Pro-8.2-Instanz.";
    static const std::vector<std::string>& deviceFiles();

    explicit StudioProConnection(Environment environment);
    ~StudioProConnection();
    StudioProConnection(const StudioProConnection&) = delete;
    StudioProConnection& operator=(const StudioProConnection&) = delete;

    std::filesystem::path deviceFolder() const;
    std::filesystem::path bridgeFolder() const;
    std::filesystem::path settingsFolder() const;

    // Installs the device files and opens the port; nothing when connected already.
    void start();
    void stop();
    bool isConnected() const;
    bool isBusy() const { return busy_; }
    // The commands sent to the probe so far, and the receiver of its feedback (absent before the
    // first start): a test that runs the probe on its own clock waits on both.
    std::uint64_t requestsSent() const { return sent_.load(); }
    std::shared_ptr<StudioProFeedbackReceiver> receiver() const;

    // Returns the command's new id.
    std::string send(const std::string& action, const std::string& instance, json::Object fields = {});
    json::Value read(const std::string& name) const;
    json::Value status() const;
    StudioProSnapshot snapshot(const json::Value* value) const;
    void check(const json::Value& receipt) const;

    // Throws DAWInsertError, the file system's error or CancellationError.
    DAWInsertPlan insert(const Plugin& plugin, const std::vector<std::string>& categories, platform::Pid pid,
                         std::stop_token stop = {});

    // The architecture code of an executable (Mach-O, or on Linux ELF; a script counts as its
    // interpreter); absent when it cannot be told.
    static std::optional<std::uint32_t> executableArchitecture(const std::filesystem::path& executable);

private:
    double now() const;
    void pause(std::chrono::milliseconds duration, std::stop_token stop) const;
    DAWInsertPlan runInsert(const Plugin& plugin, const std::vector<std::string>& categories,
                            platform::Pid pid, std::stop_token stop);
    void moveAppendedEffect(const platform::RunningApp& app, const std::string& instance,
                            const StudioProSnapshot& appended, std::int64_t anchor, std::uint32_t editorID,
                            std::stop_token stop);

    Environment env_;
    mutable std::mutex mutex_;
    std::shared_ptr<StudioProFeedbackReceiver> receiver_;
    std::unique_ptr<DAWMIDISource> source_;
    std::optional<double> startedAt_;
    std::atomic<bool> busy_{false};
    std::atomic<std::uint64_t> sent_{0};
};

} // namespace qel
