/*
 * Words the time and count texts shown beside plug-ins in German. activityLabel gathers the usage
 * records of a card's plug-ins, reduces them to one date or sum according to the sort order, and
 * has relativeTime or installDateText put a date into words. Both go through ICU with one shared
 * locale and return an empty string when ICU reports a failure, so a label then ends after its
 * first word.
 */
#include "Orrelin/MainWindow/Results/ActivityLabel.h"

#include "Orrelin/StyleKit/Localized.h"

#include <cmath>
#include <memory>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace qel {

namespace {

const icu::Locale& swissGerman() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const icu::Locale locale("de", "CH");
    return locale;
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

std::string relativeTime(Date date, Date now) {
    // The sign holds the direction and is put back only when formatting; the unit is chosen by the
    // magnitude alone.
    const double seconds = date.secondsSince(now);
    const double magnitude = std::fabs(seconds);
    struct Step {
        double seconds;
        URelativeDateTimeUnit unit;
    };
    // The largest unit that fits at least once, as the desktop's relative formatter picks it.
    static constexpr Step steps[] = {
        {365.0 * 86400, UDAT_REL_UNIT_YEAR}, {30.0 * 86400, UDAT_REL_UNIT_MONTH},
        {7.0 * 86400, UDAT_REL_UNIT_WEEK},   {86400, UDAT_REL_UNIT_DAY},
        {3600, UDAT_REL_UNIT_HOUR},          {60, UDAT_REL_UNIT_MINUTE},
    };
    double amount = magnitude;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    // Runs from large to small, so the first step that fits wins. Ten days are 864000 s: less than
    // 30 days, but floor(864000 / 604800) gives 1 week.
    for (const auto& step : steps)
        if (magnitude >= step.seconds) {
            amount = std::floor(magnitude / step.seconds);
            unit = step.unit;
            break;
        }
    // Under a minute no step matches and the amount still has its fraction; 59.9 becomes 59.
    if (unit == UDAT_REL_UNIT_SECOND)
        amount = std::floor(magnitude);
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(swissGerman(), nullptr, UDAT_STYLE_LONG,
                                             UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString text;
    // A negative amount reads as past, zero and above as future. formatNumeric keeps the number,
    // so a day ago is "vor 1 Tag" and not "gestern".
    formatter.formatNumeric(seconds < 0 ? -amount : amount, unit, text, status);
    return U_SUCCESS(status) ? utf8(text) : std::string();
}

std::string installDateText(Date date) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(swissGerman(), status));
    if (U_FAILURE(status))
        return {};
    // The skeleton only names the fields; ICU supplies their order and punctuation for the locale.
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("dMMMy"), status);
    icu::SimpleDateFormat format(pattern, swissGerman(), status);
    // Covers the pattern lookup as well, since ICU calls do nothing once status holds a failure.
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString text;
    // ICU counts milliseconds since 1970, hence the factor 1000. The day shown is that of ICU's
    // default time zone.
    format.format(date.secondsSince1970() * 1000.0, text);
    return utf8(text);
}

std::optional<std::string> activityLabel(PluginSortOrder order, const std::vector<const Plugin*>& plugins,
                                         const ActivitySources& sources) {
    if (!sortOrder::isActivity(order))
        return std::nullopt;
    // Plug-ins without a usage record drop out here, so the list may be empty; the cases below
    // then give their "noch nie" or "noch nicht" text.
    std::vector<const PluginUsage*> records;
    for (const auto* plugin : plugins)
        if (auto found = sources.usage.find(plugin->id); found != sources.usage.end())
            records.push_back(&found->second);
    // Takes a pointer to the date member, so one search serves both insertion and use. Records
    // without that date are passed over.
    const auto latest = [&](auto member) {
        std::optional<Date> best;
        for (const auto* record : records)
            if (const auto& date = record->*member; date && (!best || *best < *date))
                best = date;
        return best;
    };
    switch (order) {
    case PluginSortOrder::recentlyAdded: {
        // A family shows its earliest known installation, unlike the other dates, where the latest
        // counts. A missing installDate function makes every date unknown.
        std::optional<Date> earliest;
        for (const auto* plugin : plugins)
            if (auto date = sources.installDate ? sources.installDate(*plugin) : std::nullopt;
                date && (!earliest || *date < *earliest))
                earliest = date;
        return earliest ? "Installiert " + installDateText(*earliest)
                        : std::string("Installationsdatum unbekannt");
    }
    case PluginSortOrder::recentlyInserted:
        if (auto date = latest(&PluginUsage::lastInserted))
            return "Eingefügt " + relativeTime(*date, sources.now);
        return std::string("Noch nie eingefügt");
    case PluginSortOrder::recentlyUsed:
        if (auto date = latest(&PluginUsage::lastUsed))
            return "Verwendet " + relativeTime(*date, sources.now);
        return std::string("Noch nicht verwendet");
    case PluginSortOrder::mostInserted: {
        // A family adds up its members: 3 and 4 insertions give "7× eingefügt".
        std::int64_t sum = 0;
        for (const auto* record : records)
            sum += record->insertCount;
        return sum > 0 ? std::to_string(sum) + "× eingefügt" : std::string("Noch nie eingefügt");
    }
    default:
        return std::nullopt;
    }
}

QString productCount(std::size_t count) {
    return QString::number(count) + QLatin1Char(' ') +
           localized(count == 1 ? QStringLiteral("Produkt") : QStringLiteral("Produkte"));
}

} // namespace qel
