#pragma once
// The application's side of the file exchange with the QEL_Orrelin remote script in Ableton Live:
// installing the script, reading the script's replies, handing over one request at a time, and
// the insert of one plug-in behind the selected device, proven from the track before and after.

#include "Platform/ApplicationLocator.h"
#include "Platform/Clock.h"
#include "Platform/Workspace.h"
#include "PluginCore/Bridges/Live/AbletonSnapshot.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Json.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace qel {

class AbletonConnection {
public:
    struct Locations {
        std::filesystem::path home;
        // "QELOrrelin/AbletonBridge/v1" in the application's data folder.
        std::filesystem::path exchange;
        // The folder of the bundle's "bridge.py" and "__init__.py"; absent when the bundle lacks it.
        std::optional<std::filesystem::path> scripts;
        // Live's plug-in database and the two VST folders.
        std::filesystem::path database;
        std::vector<std::filesystem::path> moduleRoots;

        // The user's folders and this program's resource bundle.
        static Locations standard();
    };

    AbletonConnection(platform::Clock& clock, platform::Workspace& workspace,
                      platform::ApplicationLocator& applications, Locations locations);

    // Installs or refreshes the script and creates the exchange folder (0700). Throws
    // DAWInsertError (German text) or a file-system error.
    void install(std::optional<std::string> liveVersion = std::nullopt);
    static void installScripts(const std::filesystem::path& from, const std::filesystem::path& home,
                               const std::optional<std::string>& liveVersion);
    // A fresh status of the current script generation.
    bool isConnected();

    // Inserts the plug-in into the track selected in Live. Blocks, waiting through the clock; meant
    // for the bridge's own queue. Throws DAWInsertError, or platform::Cancelled when `stop` ends a wait.
    DAWInsertPlan insert(const Plugin& plugin, const std::vector<std::string>& categories, int pid,
                         std::stop_token stop = {});

    const Locations& locations() const { return locations_; }

    // The exchange itself; public for the tests of each step.
    json::Value read(const std::string& name) const;
    json::Value status() const;
    json::Value initialStatus(std::stop_token stop);
    static AbletonSnapshot snapshot(const json::Value* value);
    std::string send(const std::string& action, const std::string& instance, json::Value fields);
    static void check(const json::Value& receipt);
    // The entries of a catalogue reply that belongs to the prepare request `token`.
    static std::vector<AbletonCatalogEntry> catalogue(const json::Value& catalog, const std::string& instance,
                                                      const std::string& token);

private:
    DAWInsertPlan runInsert(const Plugin& plugin, const std::vector<std::string>& categories, int pid,
                            std::stop_token stop);
    void pause(std::stop_token stop);
    std::optional<json::Value> tryRead(const std::string& name) const;

    platform::Clock& clock_;
    platform::Workspace& workspace_;
    platform::ApplicationLocator& applications_;
    Locations locations_;
    std::atomic<bool> busy_{false};
};

} // namespace qel
