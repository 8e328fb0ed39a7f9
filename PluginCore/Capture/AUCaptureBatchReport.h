#pragma once
// The report of the last capture batch, "last-au-capture.json" in the library folder. The store
// reads and keeps it; the capture batch writes it and gives its entries their meaning.

#include "PluginCore/Scanning/ScanMode.h"
#include "PluginCore/Support/Date.h"
#include "PluginCore/Support/Json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qel {

struct AUCaptureBatchReport {
    Date startedAt;
    std::optional<Date> completedAt; // absent while the batch runs
    std::optional<ScanMode> mode;
    std::int64_t total = 0; // plug-ins planned
    json::Array entries;    // one per plug-in handled so far, as stored

    // The entries whose "state" is that raw value of the batch entry states ("saved", "failed", ...).
    std::size_t count(std::string_view state) const;

    json::Value toJson() const;
    static AUCaptureBatchReport fromJson(const json::Value& value);

    bool operator==(const AUCaptureBatchReport&) const = default;
};

} // namespace qel
