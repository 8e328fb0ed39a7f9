#pragma once
// The identity of one installation as far as interface captures care: a plug-in whose
// installations gained a key the library did not have before is captured again.

#include "PluginCore/Model/Installation.h"
#include "PluginCore/Support/Hash.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qel {

struct CaptureInstallationKey {
    std::string path;
    PluginFormat format = PluginFormat::au;
    std::string version;
    std::string bundleID;
    std::optional<std::string> processorCID;
    std::optional<std::uint32_t> componentType;
    std::optional<std::uint32_t> componentSubType;
    std::optional<std::uint32_t> componentManufacturer;

    static CaptureInstallationKey of(const Installation& installation) {
        return {installation.path,
                installation.format(),
                installation.version,
                installation.bundleID,
                installation.processorCID,
                installation.componentType,
                installation.componentSubType,
                installation.componentManufacturer};
    }

    bool operator==(const CaptureInstallationKey&) const = default;
};

} // namespace qel

template <> struct std::hash<qel::CaptureInstallationKey> {
    std::size_t operator()(const qel::CaptureInstallationKey& key) const {
        std::size_t seed = 0;
        qel::hashField(seed, key.path);
        qel::hashField(seed, qel::rawValue(key.format));
        qel::hashField(seed, key.version);
        qel::hashField(seed, key.bundleID);
        qel::hashField(seed, key.processorCID);
        qel::hashField(seed, key.componentType);
        qel::hashField(seed, key.componentSubType);
        qel::hashField(seed, key.componentManufacturer);
        return seed;
    }
};
