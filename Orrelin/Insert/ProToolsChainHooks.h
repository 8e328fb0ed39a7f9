#pragma once
// What the Pro Tools bridge asks of the application during a chain, from its own queue: the
// placement question above the DAW and hiding the application's windows while inserts move, each
// handed to the UI thread and awaited there.

#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"

namespace qel {

ProToolsInsertBridge::ChainHooks proToolsChainHooks();

} // namespace qel
