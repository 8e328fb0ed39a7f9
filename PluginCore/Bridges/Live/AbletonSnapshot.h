#pragma once
// The selected Live track with its device tree and one entry of Live's plug-in browser, as the
// remote script reports them in the exchange files.

#include "PluginCore/Insert/DAWTrackSnapshot.h"
#include "PluginCore/Support/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct AbletonDevice;

struct AbletonChain {
    std::string id;
    std::vector<AbletonDevice> devices;

    bool operator==(const AbletonChain&) const;
};

struct AbletonDevice {
    std::string id;
    std::string name;
    std::string class_name;
    std::int64_t kind = 0;
    std::vector<AbletonChain> chains;

    bool operator==(const AbletonDevice&) const = default;
};

struct AbletonSnapshot {
    std::string song;
    std::string track;
    std::string name;
    std::string kind;
    std::int64_t selected_count = 0;
    std::vector<AbletonDevice> devices;

    // Throws DAWInsertError::selection for a bad track, unknownSlots for a bad device tree.
    void validate() const;
    // Devices on the track become occupied slots; one empty slot follows while there is room.
    DAWTrackSnapshot trackSnapshot(const std::string& instance) const;
    // A positive decimal that fits a signed 64-bit integer, without leading zero or sign.
    static bool identity(std::string_view text);

    // Throws json::JsonError for a missing, null or mistyped required key anywhere in the tree.
    static AbletonSnapshot fromJson(const json::Value& value);
    json::Value toJson() const;

    bool operator==(const AbletonSnapshot&) const = default;
};

struct AbletonCatalogEntry {
    std::string uri;
    std::string name;
    std::string vendor;
    std::string format;
    std::optional<bool> ambiguous;
    std::optional<std::string> module_path;
    std::optional<std::string> device_id;
    std::optional<std::string> module_fingerprint;

    static AbletonCatalogEntry fromJson(const json::Value& value);
    json::Value toJson() const;

    bool operator==(const AbletonCatalogEntry&) const = default;
};

AbletonDevice abletonDeviceFromJson(const json::Value& value);
json::Value toJson(const AbletonDevice& device);

} // namespace qel
