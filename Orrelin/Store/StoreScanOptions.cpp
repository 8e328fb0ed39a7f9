// The user's default scan options and the choice of the artwork report that the UI summarises.

#include "Orrelin/Store/Store.h"

#include <QByteArray>
#include <QVariant>

namespace qel {

namespace {

constexpr const char* defaultScanOptionsKey = "defaultScanOptions";

// An automatic lookup of the older report format that began this soon after a batch had finished
// was that batch's own follow-up.
constexpr double followUpWindowSeconds = 2;

} // namespace

ScanOptions Store::defaultScanOptions() const {
    ScanOptions options(ScanMode::hybrid);
    const QByteArray data = preferences_.value(defaultScanOptionsKey).toByteArray();
    if (!data.isEmpty()) {
        try {
            options = ScanOptions::fromJson(
                json::parse(std::string_view(data.constData(), std::size_t(data.size()))));
        } catch (const json::JsonError&) {
            options = ScanOptions(ScanMode::hybrid);
        }
    }
    options.replaceWebArtwork = replaceWebArtwork_;
    return options;
}

void Store::setDefaultScanOptions(const ScanOptions& options) {
    setReplaceWebArtwork(options.replaceWebArtwork);
    const std::string text = json::write(options.toJson(), json::Style::compact);
    preferences_.setValue(defaultScanOptionsKey, QByteArray(text.data(), qsizetype(text.size())));
}

bool Store::completedArtworkUsesBatch() const {
    const auto& batch = auBatchReport_;
    const auto& lookup = imageLookupReport_;
    if (!batch || !batch->completedAt)
        return false;
    if (!lookup)
        return true;
    if (lookup->parentBatchStartedAt == batch->startedAt)
        return true;
    if (batch->startedAt >= lookup->startedAt)
        return true;
    if (!lookup->reportVersion && !lookup->parentBatchStartedAt && lookup->automatic &&
        lookup->startedAt >= *batch->completedAt)
        return lookup->startedAt.secondsSince(*batch->completedAt) < followUpWindowSeconds;
    return false;
}

std::optional<std::string> Store::completedArtworkSummary() const {
    if (completedArtworkUsesBatch()) {
        if (!auBatchReport_ || !services_.batchReportSummary)
            return std::nullopt;
        return services_.batchReportSummary(*auBatchReport_);
    }
    if (!imageLookupReport_ || !services_.lookupReportSummary)
        return std::nullopt;
    return services_.lookupReportSummary(*imageLookupReport_);
}

} // namespace qel
