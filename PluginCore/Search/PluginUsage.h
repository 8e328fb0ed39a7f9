#pragma once
// What a plug-in has been used for: the last insert into a DAW, the last use of any kind and the
// number of inserts. Dates only move forward and the count only grows.

#include "PluginCore/Support/Date.h"
#include "PluginCore/Support/Json.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace qel {

struct PluginUsage {
    std::optional<Date> lastInserted;
    std::optional<Date> lastUsed; // an insert counts as a use
    std::int64_t insertCount = 0;

    // An earlier date than the stored one leaves the stored one.
    void noteUsed(Date at);
    // Also a use; the count grows even for a date older than the stored ones.
    void noteInserted(Date at);

    // How the writer of the records keeps its dates.
    enum class DateForm {
        referenceSeconds, // a number of seconds since 2001-01-01
        iso8601,          // "2026-03-01T10:00:00Z"
    };
    // The dates only when present; "insertCount" always, and required when reading.
    json::Value toJson(DateForm form = DateForm::referenceSeconds) const;
    static PluginUsage fromJson(const json::Value& value, DateForm form = DateForm::referenceSeconds);

    bool operator==(const PluginUsage&) const = default;
};

} // namespace qel

template <> struct std::hash<qel::PluginUsage> {
    std::size_t operator()(const qel::PluginUsage& usage) const noexcept;
};
