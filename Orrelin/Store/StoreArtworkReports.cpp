// The choice of the artwork report that the UI summarises.

#include "Orrelin/Store/Store.h"

namespace qel {

namespace {

// An automatic lookup of the older report format that began this soon after a batch had finished
// was that batch's own follow-up.
constexpr double followUpWindowSeconds = 2;

} // namespace

bool Store::completedArtworkUsesBatch() const {
    const auto& batch = captures_->auBatchReport();
    const auto& lookup = research_->imageLookupReport();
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
        if (!captures_->auBatchReport() || !services_.batchReportSummary)
            return std::nullopt;
        return services_.batchReportSummary(*captures_->auBatchReport());
    }
    if (!research_->imageLookupReport() || !services_.lookupReportSummary)
        return std::nullopt;
    return services_.lookupReportSummary(*research_->imageLookupReport());
}

} // namespace qel
