#include "PluginCore/Support/Date.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace qel {

namespace {

bool digits(std::string_view s, size_t pos, size_t count, int& out) {
    if (pos + count > s.size())
        return false;
    int v = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

} // namespace

std::string Date::iso8601(bool fractionalSeconds) const {
    using namespace std::chrono;
    double unix = secondsSince1970();
    double whole = std::floor(unix);
    double fraction = unix - whole;
    auto tp = sys_seconds(seconds(static_cast<long long>(whole)));
    auto day = floor<days>(tp);
    year_month_day ymd(day);
    hh_mm_ss hms(tp - day);
    char buffer[64];
    if (fractionalSeconds) {
        int millis = static_cast<int>(std::lround(fraction * 1000.0));
        if (millis >= 1000)
            millis = 999;
        std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02ld:%02ld:%02lld.%03dZ",
                      static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                      static_cast<unsigned>(ymd.day()), static_cast<long>(hms.hours().count()),
                      static_cast<long>(hms.minutes().count()), static_cast<long long>(hms.seconds().count()),
                      millis);
    } else {
        std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02ld:%02ld:%02lldZ",
                      static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                      static_cast<unsigned>(ymd.day()), static_cast<long>(hms.hours().count()),
                      static_cast<long>(hms.minutes().count()),
                      static_cast<long long>(hms.seconds().count()));
    }
    return buffer;
}

std::optional<Date> Date::fromISO8601(std::string_view s) {
    using namespace std::chrono;
    int y, mo, d, h, mi, se;
    if (!digits(s, 0, 4, y) || s.size() < 19 || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
        !digits(s, 8, 2, d) || (s[10] != 'T' && s[10] != 't') || !digits(s, 11, 2, h) || s[13] != ':' ||
        !digits(s, 14, 2, mi) || s[16] != ':' || !digits(s, 17, 2, se))
        return std::nullopt;
    year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    if (!ymd.ok() || h > 23 || mi > 59 || se > 60)
        return std::nullopt;
    size_t pos = 19;
    double fraction = 0;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        double scale = 0.1;
        size_t start = pos;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            fraction += (s[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == start)
            return std::nullopt;
    }
    int offsetSeconds = 0;
    if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
        ++pos;
    } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        int oh, om;
        int sign = s[pos] == '-' ? -1 : 1;
        if (!digits(s, pos + 1, 2, oh))
            return std::nullopt;
        size_t next = pos + 3;
        if (next < s.size() && s[next] == ':')
            ++next;
        if (!digits(s, next, 2, om))
            return std::nullopt;
        offsetSeconds = sign * (oh * 3600 + om * 60);
        pos = next + 2;
    } else {
        return std::nullopt;
    }
    if (pos != s.size())
        return std::nullopt;
    auto tp = sys_days(ymd) + hours(h) + minutes(mi) + seconds(se);
    double unix = static_cast<double>(tp.time_since_epoch().count()) + fraction - offsetSeconds;
    return Date::fromSecondsSince1970(unix);
}

} // namespace qel
