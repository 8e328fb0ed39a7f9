#pragma once
// The file move of a confirmed placement: the ordinary move, and for a permission failure in the
// system folders the same move again as root, through a self-checking shell script that the
// system's authorisation prompt (pkexec) runs. Every path reaches the script as an argument.

#include "Platform/Processes.h"
#include "PluginCore/Maintenance/PluginFilePlacement.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qel {

class PluginPlacementMove {
public:
    static constexpr const char* errorDomain = "Vellumo.PluginPlacement";
    static constexpr int cancelledStatus = 126;

    struct Settings {
        // The program that runs the script with administrator rights, before the shell's argv.
        std::vector<std::string> elevate = {"/usr/bin/pkexec"};
        std::string shell = "/bin/sh";
        // The owner every folder on the way must have (root), and the folder whose plug-in roots
        // count as system folders.
        unsigned ownerUid = 0;
        std::filesystem::path systemBase = "/Library";
    };

    explicit PluginPlacementMove(platform::Processes& processes) : processes_(processes) {}
    PluginPlacementMove(platform::Processes& processes, Settings settings)
        : processes_(processes), settings_(std::move(settings)) {}

    // Both block until the move is over, the password prompt included; they throw
    // PlacementMoveFailure.
    void run(const PluginFilePlacement& placement) const;
    void administratorMove(const PluginFilePlacement& placement) const;

    // The script's fixed text; it reads owner, base, source, destination and both roots from $1…$6.
    static const std::string& script();

private:
    platform::Processes& processes_;
    Settings settings_;
};

} // namespace qel
