#include "Orrelin/Store/BusyStates.h"

#include <utility>

namespace qel {

void BusyStates::setPlacementBusy(bool value) {
    placementBusy_ = value;
    emit placementBusyChanged();
}

void BusyStates::setPlacementConfirmation(std::optional<PluginPlacementRequest> value) {
    placementConfirmation_ = std::move(value);
    emit placementConfirmationChanged();
}

void BusyStates::setImportingProToolsCategories(bool value) {
    importingProToolsCategories_ = value;
    emit importingProToolsCategoriesChanged();
}

void BusyStates::setArtworkTransferBusy(bool value) {
    artworkTransferBusy_ = value;
    emit artworkTransferBusyChanged();
}

} // namespace qel
