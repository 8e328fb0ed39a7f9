#include "Orrelin/MacInventoryView/MacInventorySession.h"

namespace qel {

namespace {

template <typename T> bool assign(T& field, T value) {
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

} // namespace

const std::string& rawValue(MacInventorySide side) {
    static const std::string a = "Mac A", b = "Mac B";
    return side == MacInventorySide::a ? a : b;
}

MacInventorySide otherSide(MacInventorySide side) {
    return side == MacInventorySide::a ? MacInventorySide::b : MacInventorySide::a;
}

void MacInventorySession::setSnapshot(Side side, MacInventory::Snapshot snapshot) {
    const auto found = snapshots_.find(side);
    if (found != snapshots_.end() && found->second == snapshot)
        return;
    snapshots_[side] = std::move(snapshot);
    emit changed();
}

void MacInventorySession::setLocalSide(std::optional<Side> side) {
    if (assign(localSide_, side))
        emit changed();
}

void MacInventorySession::setFilter(std::optional<MacInventory::Status> filter) {
    if (assign(filter_, filter))
        emit changed();
}

void MacInventorySession::setSearchText(const QString& text) {
    if (assign(searchText_, text))
        emit changed();
}

void MacInventorySession::setLocalSnapshot(std::optional<MacInventory::Snapshot> snapshot) {
    if (assign(localSnapshot_, std::move(snapshot)))
        emit changed();
}

void MacInventorySession::setComparison(std::optional<MacInventory::Difference> comparison) {
    if (assign(comparison_, std::move(comparison)))
        emit changed();
}

} // namespace qel
