#pragma once
// Why none of the plug-ins can go into any DAW now, said once: the reasons of the DAWs that could
// load them, each once, with the closed DAWs in one sentence when there are several.

#include "Orrelin/Store/StoreServices.h"

#include <string>
#include <vector>

namespace qel {

std::string insertUnavailableSummary(const InsertController& controller, const std::vector<Plugin>& plugins,
                                     const InsertController::CategoryLookup& categories);

} // namespace qel
