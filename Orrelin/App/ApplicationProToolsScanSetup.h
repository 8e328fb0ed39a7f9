#pragma once
// What the scan setup asks of Pro Tools in the application: the selected track pinned by a new
// bridge on Pro Tools' queue of the store's insert driver, and the test session's copy opened by
// the workspace.

#include "Orrelin/ScanSetupView/ProToolsScanSetup.h"
#include "Platform/Workspace.h"

namespace qel {

class Store;

ProToolsScanSetup applicationProToolsScanSetup(Store& store, platform::Workspace& workspace);

} // namespace qel
