#pragma once
// A request to open the scan setup sheet: the options it starts with and the plug-ins it covers.

#include "PluginCore/Scanning/ScanOptions.h"
#include "PluginCore/Support/Uuid.h"

#include <string>
#include <vector>

namespace qel {

struct ScanPresentation {
    Uuid id = Uuid::random();
    ScanOptions options;
    std::vector<std::string> selectionIDs;
    // The caller chose the plug-ins; the sheet does not offer to change them.
    bool fixedSelection = false;

    bool operator==(const ScanPresentation&) const = default;
};

} // namespace qel
