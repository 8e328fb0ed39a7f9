#pragma once
// Where the toolbar row puts its three groups: the sidebar button left of the sidebar's edge, the
// history buttons right of it, and the centre actions centred over the area beside the sidebar.
// Positions are in window coordinates; the row's content begins at `inset`.

namespace qel {

struct WorkspaceToolbarLayout {
    static constexpr double sidebarButtonWidth = 32;
    static constexpr double historyWidth = 52;
    static constexpr double actionsWidth = 160;

    double sidebarButtonX = 0;
    double historyX = 0;
    // The left edge of the 160-wide frame of the centre actions.
    double actionsX = 0;
    // The row's width from `inset`: it ends at the right edge of the centre actions.
    double width = 0;

    static WorkspaceToolbarLayout compute(double windowWidth, double sidebarWidth, double inset);
};

} // namespace qel
