#pragma once
// What a capture helper is to load and how to photograph it: the bundle, the Audio Unit
// identity or the VST3 processor class, the binary's architectures and the capture options.
// Written as "request.json" into the work folder; both helpers read it with this type.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginFormat.h"
#include "PluginCore/Support/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qel {

struct AUCaptureRequest {
    // Fixed by the builders.
    std::string pluginID;
    std::string name;
    std::string bundlePath;
    std::uint32_t componentType = 0; // 0 for VST3
    std::uint32_t componentSubType = 0;
    std::uint32_t componentManufacturer = 0;
    std::string componentName; // Audio Unit: the registered name, unchanged; VST3: the plug-in name
    std::optional<std::uint32_t> componentVersion;
    // Options the caller may change afterwards.
    std::optional<PluginFormat> format; // VST3 for a VST3 request, absent for an Audio Unit
    std::optional<std::string> processorCID;
    std::optional<bool> allowWindowCapture;
    std::optional<bool> backgroundCapture;
    std::optional<double> maximumWaitSeconds; // absent means 30
    std::optional<bool> waitForLicenseDialogs;
    std::optional<std::vector<std::string>> pluginArchitectures;

    PluginFormat captureFormat() const { return format.value_or(PluginFormat::au); }

    // A request for one of the plug-in's Audio Units. Throws AUCaptureError(unsupported) when
    // none yields a unique identity. Reads at most one Info.plist per candidate.
    static AUCaptureRequest make(const Plugin& plugin, bool background);
    // The Audio Unit request when the plug-in has an Audio Unit, otherwise one for a VST3 bundle.
    // Throws what `make` throws, or AUCaptureError::failed when no VST3 bundle qualifies.
    static AUCaptureRequest makeBest(const Plugin& plugin, bool background);

    // Four ASCII characters packed big-endian; anything else gives no code.
    static std::optional<std::uint32_t> fourCC(const std::optional<std::string>& text);

    json::Value toJson() const;
    static AUCaptureRequest fromJson(const json::Value& value);

    bool operator==(const AUCaptureRequest&) const = default;
};

} // namespace qel
