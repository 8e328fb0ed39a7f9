#pragma once
// The stored progress of the automatic interface captures, "automatic-au-artwork.json" in the
// library folder. The store reads it at start and writes it whenever the captures pause or resume.

#include "PluginCore/Support/Date.h"
#include "PluginCore/Support/Json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace qel {

struct AutomaticAUArtworkState {
    std::map<std::string, std::string> attempts;
    bool paused = false;
    std::optional<std::map<std::string, Date>> fallbackAttempts;
    std::optional<std::int64_t> fallbackRevision;

    // "attempts" and "paused" are required; dates are seconds since 2001.
    json::Value toJson() const;
    static AutomaticAUArtworkState fromJson(const json::Value& value);

    bool operator==(const AutomaticAUArtworkState&) const = default;
};

} // namespace qel
