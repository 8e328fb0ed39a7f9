#pragma once
// Makes sure the bridge script runs inside the one open REAPER with the capabilities the inserts
// rely on: answers at once when it does, else writes the script from the resources into the bridge
// folder, hands it to the running REAPER ("-nonewinst") and waits up to 15 seconds for its status.
// Blocks and waits through the clock; run it off the UI thread.

#include "Platform/Clock.h"
#include "Platform/Processes.h"
#include "Platform/Workspace.h"

#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>

namespace qel {

struct ReaperConnection {
    static constexpr const char* placeholder = "__QEL_BRIDGE_DIRECTORY__";
    static constexpr const char* scriptName = "QEL Orrelin.lua";

    // "QELOrrelin/ReaperBridge/v1" in the user's data folder.
    static std::filesystem::path bridgeDirectory();
    // "Reaper/QELOrrelin.lua" in the application's resource bundle.
    static std::filesystem::path scriptTemplate();
    // Only letters, marks and numbers stay; every other byte as "%XX".
    static std::string encodedPath(std::string_view path);

    struct Environment {
        platform::Workspace& workspace;
        platform::Processes& processes;
        platform::Clock& clock;
        std::filesystem::path directory = bridgeDirectory();
        std::filesystem::path templateFile = scriptTemplate();
    };

    // Throws DAWInsertError, the file error, or CancellationError.
    static void connect(const Environment& environment, std::stop_token stop = {});
};

} // namespace qel
