/*
 * Maps the workspace tools to fixed titles and symbol names, and titles back to tools. Both
 * switches return an empty view for a value outside the listed cases.
 */
#include "Orrelin/MainWindow/Workspace/WorkspaceToolInfo.h"

namespace qel {

std::string_view WorkspaceToolInfo::rawValue(WorkspaceTool tool) {
    switch (tool) {
    case WorkspaceTool::project:
        return "Projektcheck";
    case WorkspaceTool::compare:
        return "Macs vergleichen";
    case WorkspaceTool::settings:
        return "Einstellungen";
    }
    return {};
}

std::optional<WorkspaceTool> WorkspaceToolInfo::fromRaw(std::string_view raw) {
    // Searches through rawValue(), so both directions share one set of strings. The match is
    // exact: changing a title makes text stored under the old one give no tool.
    for (const auto tool : allWorkspaceTools)
        if (rawValue(tool) == raw)
            return tool;
    return std::nullopt;
}

std::string_view WorkspaceToolInfo::symbol(WorkspaceTool tool) {
    switch (tool) {
    case WorkspaceTool::project:
        return "doc.text.magnifyingglass";
    case WorkspaceTool::compare:
        return "desktopcomputer.and.macbook";
    case WorkspaceTool::settings:
        return "gearshape";
    }
    return {};
}

} // namespace qel
