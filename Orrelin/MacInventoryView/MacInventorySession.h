#pragma once
// The Mac comparison's state for as long as the main window's content lives: the inventories
// imported per side, which side shows this computer, the status filter, the search text, this
// computer's inventory as last taken from the store and the comparison of the two sides. Nothing
// of it is written to disk.

#include "PluginCore/Health/MacInventory.h"

#include <QObject>
#include <QString>
#include <map>
#include <optional>
#include <string>

namespace qel {

// The two sides; the raw value is the side's display name.
enum class MacInventorySide { a, b };
const std::string& rawValue(MacInventorySide side);
MacInventorySide otherSide(MacInventorySide side);

class MacInventorySession : public QObject {
    Q_OBJECT
public:
    using Side = MacInventorySide;
    explicit MacInventorySession(QObject* parent = nullptr) : QObject(parent) {}

    // Assigning a field its current value announces nothing.
    const std::map<Side, MacInventory::Snapshot>& snapshots() const { return snapshots_; }
    void setSnapshot(Side side, MacInventory::Snapshot snapshot);
    const std::optional<Side>& localSide() const { return localSide_; }
    void setLocalSide(std::optional<Side> side);
    const std::optional<MacInventory::Status>& filter() const { return filter_; }
    void setFilter(std::optional<MacInventory::Status> filter);
    const QString& searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    const std::optional<MacInventory::Snapshot>& localSnapshot() const { return localSnapshot_; }
    void setLocalSnapshot(std::optional<MacInventory::Snapshot> snapshot);
    const std::optional<MacInventory::Difference>& comparison() const { return comparison_; }
    void setComparison(std::optional<MacInventory::Difference> comparison);

signals:
    void changed();

private:
    std::map<Side, MacInventory::Snapshot> snapshots_;
    std::optional<Side> localSide_ = Side::a;
    std::optional<MacInventory::Status> filter_;
    QString searchText_;
    std::optional<MacInventory::Snapshot> localSnapshot_;
    std::optional<MacInventory::Difference> comparison_;
};

} // namespace qel
