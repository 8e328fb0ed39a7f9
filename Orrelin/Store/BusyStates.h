#pragma once
// The store's busy states that are not a scan's: a file placement under way and the one waiting
// for its confirmation, the import of Pro Tools' categories, and an artwork transfer. Each value
// has its own change signal; the store's busy and insert gates read them. Lives on the UI thread.

#include "PluginCore/Maintenance/PluginPlacementRequest.h"

#include <QObject>
#include <optional>

namespace qel {

class BusyStates final : public QObject {
    Q_OBJECT

public:
    explicit BusyStates(QObject* parent = nullptr) : QObject(parent) {}

    // Every assignment announces itself, also an unchanged value.
    bool placementBusy() const { return placementBusy_; }
    void setPlacementBusy(bool value);
    const std::optional<PluginPlacementRequest>& placementConfirmation() const {
        return placementConfirmation_;
    }
    void setPlacementConfirmation(std::optional<PluginPlacementRequest> value);
    bool importingProToolsCategories() const { return importingProToolsCategories_; }
    void setImportingProToolsCategories(bool value);
    bool artworkTransferBusy() const { return artworkTransferBusy_; }
    void setArtworkTransferBusy(bool value);

signals:
    void placementBusyChanged();
    void placementConfirmationChanged();
    void importingProToolsCategoriesChanged();
    void artworkTransferBusyChanged();

private:
    bool placementBusy_ = false;
    std::optional<PluginPlacementRequest> placementConfirmation_;
    bool importingProToolsCategories_ = false;
    bool artworkTransferBusy_ = false;
};

} // namespace qel
