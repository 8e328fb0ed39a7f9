#pragma once
// A point in time as the library stores it: seconds since 2001-01-01 00:00:00 UTC.

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

struct Date {
    // Seconds between 1970-01-01 and 2001-01-01, both UTC.
    static constexpr double referenceOffsetFrom1970 = 978307200.0;

    double secondsSinceReference = 0;

    static Date fromSecondsSince1970(double seconds) { return Date{seconds - referenceOffsetFrom1970}; }
    static Date fromSecondsSinceReference(double seconds) { return Date{seconds}; }
    double secondsSince1970() const { return secondsSinceReference + referenceOffsetFrom1970; }

    // "2026-12-21T22:41:25Z"; with fractional seconds "2026-12-21T22:41:25.123Z".
    std::string iso8601(bool fractionalSeconds = false) const;
    // Accepts "YYYY-MM-DDTHH:MM:SS" with an optional fraction and "Z" or "+HH:MM"/"-HH:MM".
    static std::optional<Date> fromISO8601(std::string_view text);

    Date addingSeconds(double seconds) const { return Date{secondsSinceReference + seconds}; }
    double secondsSince(const Date& other) const {
        return secondsSinceReference - other.secondsSinceReference;
    }

    auto operator<=>(const Date&) const = default;
    bool operator==(const Date&) const = default;
};

} // namespace qel
