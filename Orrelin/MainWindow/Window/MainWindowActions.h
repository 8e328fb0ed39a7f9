#pragma once
// What the library window's frame asks of the window state when its controls are used. The
// integrating main window wires each to its own state; an unset action does nothing.

#include "PluginCore/Model/DAWTarget.h"

#include <functional>

namespace qel {

struct MainWindowActions {
    // The split view's columns: all columns, or the detail column only.
    std::function<void()> toggleSidebar;
    std::function<void()> navigateBack;
    std::function<void()> navigateForward;
    // Hides the inspector, or opens the selected row.
    std::function<void()> toggleDetails;
    // Opens the purchase sheet.
    std::function<void()> recordPurchase;
    std::function<void()> lockVault;
    // Points the settings page at a DAW's setup guide (its DAW, step 0, the tab "DAW & iLok");
    // the frame opens the settings tool itself.
    std::function<void(DAWTarget)> showSetupGuide;
};

} // namespace qel
