#pragma once
// Activations of other applications on this machine. None of the DAWs the window follows runs
// here, and no desktop-independent source tells which application came to the front, so no
// activation is ever reported.

#include "Platform/WorkspaceEvents.h"

namespace qel::platform::linux_impl {

class SystemWorkspaceEvents final : public WorkspaceEvents {
public:
    Subscription observeActivations(Observer observer) override;
};

} // namespace qel::platform::linux_impl
