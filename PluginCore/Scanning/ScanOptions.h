#pragma once
// Everything the user chooses for one scan run. The store keeps the last choice as compact JSON
// under the user-defaults key "defaultScanOptions".

#include "PluginCore/Scanning/LicenseInteraction.h"
#include "PluginCore/Scanning/ScanMode.h"
#include "PluginCore/Support/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace qel {

struct ScanOptions {
    ScanMode mode = ScanMode::hybrid;
    LicenseInteraction licenseInteraction = LicenseInteraction::skip;
    // Own interface captures replace a maker picture found on the web.
    bool replaceWebArtwork = true;
    // Only the plug-ins whose capture was put off.
    bool deferredOnly = false;
    // Only these plug-ins; absent means all.
    std::optional<std::vector<std::string>> pluginIDs;
    // Captures only in the formats the user's DAWs load; absent counts as on.
    std::optional<bool> compatibleDAWsOnly;
    // Capture again what already has a capture; absent counts as off.
    std::optional<bool> retakeExistingArtwork;

    ScanOptions() = default;
    explicit ScanOptions(ScanMode mode_) : mode(mode_) {}

    // Required keys must be there: the defaults never fill a missing one.
    json::Value toJson() const;
    static ScanOptions fromJson(const json::Value& value);

    bool operator==(const ScanOptions&) const = default;
};

} // namespace qel
