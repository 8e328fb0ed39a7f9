// The report of two Macs' inventories compared: one line per Mac, the filter and the tally above
// five groups of rows with both sides' versions and architectures.

#include "PluginCore/Reports/ComparisonReport.h"
#include "PluginCore/Support/IcuStrings.h"
#include "PluginCore/Support/Text.h"

#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace qel {

namespace {

using Row = MacInventory::Difference::Row;

std::string sideLine(const char* side, const MacInventory::Snapshot& snapshot) {
    return std::string(side) + " \u00B7 " + snapshot.computer + " \u00B7 " +
           ComparisonReport::scanTime(snapshot.scannedAt) + " \u00B7 " +
           std::to_string(snapshot.entries.size()) + " Plugin-Formate";
}

std::vector<std::string> cells(const Row& row) {
    const auto& shown = row.entry();
    std::string alternative;
    if (row.b && text::composed(row.b->name) != text::composed(shown.name))
        alternative = row.b->name;
    return {shown.name,
            rawValue(shown.format()),
            shown.manufacturer,
            alternative,
            row.a ? row.a->versionLabel() : "",
            row.a ? row.a->architectureLabel() : "",
            row.b ? row.b->versionLabel() : "",
            row.b ? row.b->architectureLabel() : "",
            row.nameMatch ? "Namensabgleich" : ""};
}

} // namespace

const std::vector<MacInventory::Status>& ComparisonReport::macStatusOrder() {
    using S = MacInventory::Status;
    static const std::vector<S> order{S::onlyB, S::onlyA, S::different, S::common, S::unverified};
    return order;
}

std::string ComparisonReport::scanTime(Date date, const std::optional<std::string>& locale,
                                       const std::optional<std::string>& timeZone) {
    const icu::Locale where = locale ? icu::Locale(locale->c_str()) : icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(where, status));
    if (U_FAILURE(status))
        return date.iso8601();
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("yMMMdjmm"), status);
    icu::SimpleDateFormat format(pattern, where, status);
    if (U_FAILURE(status))
        return date.iso8601();
    if (timeZone)
        format.adoptTimeZone(icu::TimeZone::createTimeZone(icu_strings::fromUTF8(*timeZone)));
    icu::UnicodeString out;
    format.format(date.secondsSince1970() * 1000.0, out);
    return icu_strings::toUTF8(out);
}

ComparisonReport ComparisonReport::mac(const MacInventory::Snapshot& a, const MacInventory::Snapshot& b,
                                       const std::vector<Row>& rows,
                                       const std::optional<std::string>& filter) {
    ComparisonReport out;
    out.title = "Mac-Inventarvergleich";
    out.filename = "Vellumo \u2013 Mac-Inventarvergleich";
    out.details = {sideLine("Mac A", a), sideLine("Mac B", b)};
    if (filter)
        out.details.push_back(*filter);
    out.columns = {"Plugin",    "Format",        "Hersteller", "Alternativer Name Mac B",
                   "Version A", "Architektur A", "Version B",  "Architektur B",
                   "Hinweis"};
    std::string tally;
    for (const auto status : macStatusOrder()) {
        Group group{MacInventory::rawValue(status), {}};
        for (const auto& row : rows)
            if (row.status == status && (row.a || row.b))
                group.rows.push_back(cells(row));
        tally += (tally.empty() ? "" : " \u00B7 ") + group.heading + " " + std::to_string(group.rows.size());
        out.groups.push_back(std::move(group));
    }
    out.details.push_back(std::move(tally));
    return out;
}

} // namespace qel
