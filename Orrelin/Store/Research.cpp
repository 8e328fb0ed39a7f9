#include "Orrelin/Store/Research.h"

#include <utility>

namespace qel {

void Research::setLookingUp(bool value) {
    lookingUp_ = value;
    emit lookingUpChanged();
}

void Research::setLookupProgress(std::string value) {
    lookupProgress_ = std::move(value);
    emit lookupProgressChanged();
}

void Research::setLookupMessages(std::map<std::string, std::string> value) {
    lookupMessages_ = std::move(value);
    emit lookupMessagesChanged();
}

void Research::setPendingProducts(std::map<std::string, std::vector<WebProduct>> value) {
    pendingProducts_ = std::move(value);
    emit pendingProductsChanged();
}

void Research::setResearchReports(ResearchReports value) {
    researchReports_ = std::move(value);
    emit researchReportsChanged();
}

void Research::setOverviewPluginIDs(std::set<std::string> value) {
    overviewPluginIDs_ = std::move(value);
    emit overviewPluginIDsChanged();
}

void Research::setImageLookupReport(std::optional<ImageLookupReport> value) {
    imageLookupReport_ = std::move(value);
    emit imageLookupReportChanged();
}

} // namespace qel
