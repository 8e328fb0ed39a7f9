#include "Orrelin/MainWindow/Window/WorkspaceToolbarLayout.h"

namespace qel {

WorkspaceToolbarLayout WorkspaceToolbarLayout::compute(double windowWidth, double sidebarWidth,
                                                       double inset) {
    // Without a sidebar the anchor sits where a 42-point sidebar button would end.
    const double anchor = sidebarWidth > 0 ? sidebarWidth : inset + 42;
    WorkspaceToolbarLayout result;
    result.sidebarButtonX = anchor - 42;
    result.historyX = anchor + 10;
    const double middle = (windowWidth + sidebarWidth) / 2;
    result.actionsX = middle - actionsWidth / 2;
    result.width = middle - inset + actionsWidth / 2;
    return result;
}

} // namespace qel
