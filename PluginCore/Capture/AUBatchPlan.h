#pragma once
// What a capture batch fixes once before it handles any plug-in: the library snapshot its commits
// compare against, the forced plug-ins, the pending retakes, the formats a helper may capture and
// whether failures go to the picture search; then the plug-ins it takes, in order (Audio Units
// first, one per product), and the entries decided without handling. Plain values, any thread.

#include "PluginCore/Capture/AUCaptureBatchReport.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/Library.h"
#include "PluginCore/Model/PluginFormat.h"
#include "PluginCore/Scanning/ScanOptions.h"
#include "PluginCore/Support/Date.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qel {

struct AUBatchPlan {
    // What the plan is computed from.
    struct Inputs {
        ScanOptions options;
        bool automatic = false;
        bool replacingWebArtwork = true;
        std::vector<std::string> deferredIDs;
        std::set<DAWTarget> installedDAWs;
        std::map<std::string, std::string> attempts;
        std::map<std::string, Date> fallbackAttempts;
    };

    // What the choice asks of the picture files and the automatic progress.
    struct Lookups {
        std::function<bool(const PluginDetails&)> hasBatchArtwork;
        std::function<std::string(const Plugin&)> fingerprint;
        std::function<bool(const Plugin&, const PluginDetails&)> isLegacyHeader;
        Date now;
    };

    struct Choice {
        std::vector<Plugin> candidates;
        std::vector<AUBatchEntry> decided;
    };

    ScanOptions options;
    bool automatic = false;
    bool replacingWebArtwork = true;
    bool retake = false;
    Library snapshot;
    std::set<PluginFormat> preferredFormats;
    bool compatibleOnly = false;
    bool allowFallback = false;
    std::optional<std::set<PluginFormat>> compatibleFormats;
    std::set<PluginFormat> helperFormats;
    std::set<PluginFormat> modeFormats;
    std::map<std::string, std::set<PluginFormat>> pendingRetakes;
    std::set<std::string> forcedIDs;
    std::optional<std::set<std::string>> selection;
    std::map<std::string, std::string> attempts;
    std::map<std::string, Date> fallbackAttempts;

    static AUBatchPlan make(const Library& library, const Inputs& inputs);

    // The plug-ins to handle and the entries decided at once; reads only the plan and the lookups.
    Choice choose(const Lookups& lookups) const;

    // The baseline of a plug-in's details: the snapshot's, or an empty record.
    PluginDetails baseline(const std::string& pluginID) const;
    // The formats of the plug-in's pending retake; empty when there is none.
    std::set<PluginFormat> retakeFormats(const std::string& pluginID) const;

    static const std::string& noMatchMessage();
};

} // namespace qel
