#pragma once
// A cover found inside a plug-in's bundle during a scan, already stored in the "Images" folder.

#include "PluginCore/Model/PluginImage.h"

#include <string>

namespace qel {

struct LocalScanPhoto {
    std::string id; // the plug-in id
    PluginImage photo;
};

} // namespace qel
