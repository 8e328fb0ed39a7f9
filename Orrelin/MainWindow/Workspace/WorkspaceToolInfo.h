#pragma once
// The titles and symbols of the workspace tools; the title is also the tool's stored raw value.

#include "Orrelin/Store/UIRequests.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

inline constexpr std::array<WorkspaceTool, 3> allWorkspaceTools{
    WorkspaceTool::project, WorkspaceTool::compare, WorkspaceTool::settings};

struct WorkspaceToolInfo {
    static std::string_view rawValue(WorkspaceTool tool);
    // Any other text gives no tool.
    static std::optional<WorkspaceTool> fromRaw(std::string_view raw);
    static std::string_view symbol(WorkspaceTool tool);
};

} // namespace qel
