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
    std::optional<Date> completedAt;           // absent while the run has not ended
    std::optional<Date> parentBatchStartedAt;  // the capture batch that started the lookup
    std::optional<std::int64_t> reportVersion; // absent in reports of the older format
    bool automatic = false;
    std::optional<bool> cancelled; // set when the run ends
    std::int64_t total = 0;        // plug-ins planned
    json::Array entries;           // one per plug-in handled so far, as stored

    // The result states of an entry, as stored.
    static constexpr const char* saved = "saved";
    static constexpr const char* review = "review";
    static constexpr const char* noSource = "noSource";
    static constexpr const char* noMatch = "noMatch";
    static constexpr const char* failed = "failed";
    static constexpr const char* skipped = "skipped";

    // A report of this version for a new run.
    static ImageLookupReport started(Date now, std::int64_t total, bool automatic);
    // One entry: the plug-in's id, name and maker when it was made, the state and the message.
    static json::Value entry(const std::string& id, const std::string& name, const std::string& manufacturer,
                             const std::string& state, const std::string& message);
    // "3 Bilder gespeichert · 1 zur Prüfung · 0 ohne Herstellerquelle · 2 ohne Treffer · 0 Fehler".
    std::string summary() const;

    json::Value toJson() const;
    static ImageLookupReport fromJson(const json::Value& value);

    bool operator==(const ImageLookupReport&) const = default;
};

} // namespace qel
