#include "Orrelin/Store/ScanCoordination.h"

#include <utility>

namespace qel {

void ScanCoordination::setScanning(bool value) {
    scanning_ = value;
    emit scanningChanged();
}

void ScanCoordination::setScanProgress(std::string value) {
    scanProgress_ = std::move(value);
    emit scanProgressChanged();
}

void ScanCoordination::setScanIssues(std::vector<std::string> value) {
    scanIssues_ = std::move(value);
    emit scanIssuesChanged();
}

} // namespace qel
