#pragma once
// Where plug-in files belong. For now which format a plug-in folder holds.

#include <filesystem>
#include <optional>

#include "PluginCore/Model/PluginFormat.h"

namespace qel {

struct PluginFilePlacement {
    // By the folder's own name, with case: "Components" AU, "VST" VST, "VST3" VST3, "Plug-Ins" AAX.
    static std::optional<PluginFormat> format(const std::filesystem::path& folder);
};

}  // namespace qel
