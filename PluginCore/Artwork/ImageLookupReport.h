#pragma once
// The report of the last maker image lookup, "last-image-lookup.json" in the library folder. The
// store reads and keeps it; the artwork lookup writes it and gives its entries their meaning.

#include "PluginCore/Support/Date.h"
#include "PluginCore/Support/Json.h"

#include <cstdint>
#include <optional>

namespace qel {

struct ImageLookupReport {
    Date startedAt;
    std::optional<Date> parentBatchStartedAt;  // the capture batch that started the lookup
    std::optional<std::int64_t> reportVersion; // absent in reports of the older format
    bool automatic = false;
    std::int64_t total = 0; // plug-ins planned
    json::Array entries;    // one per plug-in handled so far, as stored

    json::Value toJson() const;
    static ImageLookupReport fromJson(const json::Value& value);

    bool operator==(const ImageLookupReport&) const = default;
};

} // namespace qel
