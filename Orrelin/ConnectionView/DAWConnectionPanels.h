#pragma once
// The per-DAW panels the guide embeds: the connection panel of a `connection` step (each bridge's
// own view, over the process's one connection of that DAW) and the Logic target check. A DAW
// without a panel, or whose connection is missing, gets none.

#include "Orrelin/Insert/DAWHostInsertBridge.h"
#include "Platform/Workspace.h"

class QWidget;

namespace qel {

struct DAWConnectionPanels {
    const DAWHostInsertBridge::Connections* connections = nullptr;
    platform::Workspace* workspace = nullptr;

    // A fresh panel with empty state; none for Pro Tools, Logic Pro, Reason, LUNA, Digital
    // Performer and Mixbus.
    QWidget* connectionPanel(DAWTarget target) const;
    QWidget* logicTargetCheck() const;

private:
    QWidget* bridgePanel(DAWTarget target) const;
};

} // namespace qel
