#pragma once
// The context menu of the library's selection as plain entries: the widget turns them into a
// QMenu, the tests read them. Groups stand for the action sets of the maintenance area, which
// expand them into their own entries.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Scanning/ScanOptions.h"

#include <functional>
#include <string>
#include <vector>

namespace qel {

struct SelectionMenuEntry {
    enum class Kind {
        action,
        // A text that cannot be chosen.
        inactive,
        separator,
        submenu,
        // One of the maintenance area's action sets, named in `title`, over `plugins`.
        group,
    };

    // The action sets of the maintenance area.
    static constexpr const char* researchActions = "PluginResearchActions";
    static constexpr const char* cleanupActions = "PluginCleanupActions";
    static constexpr const char* batchCleanupActions = "PluginBatchCleanupActions";
    static constexpr const char* placementActions = "PluginPlacementActions";

    Kind kind = Kind::action;
    std::string title;
    std::function<void()> run;
    std::vector<SelectionMenuEntry> children;
    std::vector<Plugin> plugins;
    // The cleanup actions show their own group-editing entry.
    bool showsGrouping = false;
    // The placement actions' label.
    std::string label;
    // The research actions' scan setup for chosen plug-ins, and their retake of pictures.
    std::function<void(ScanMode, const std::vector<std::string>&)> configureScan;
    std::function<void(ScanMode, const std::vector<std::string>&)> retakeArtwork;

    static SelectionMenuEntry action(std::string title, std::function<void()> run) {
        SelectionMenuEntry e;
        e.title = std::move(title);
        e.run = std::move(run);
        return e;
    }
    static SelectionMenuEntry text(std::string title) {
        SelectionMenuEntry e;
        e.kind = Kind::inactive;
        e.title = std::move(title);
        return e;
    }
    static SelectionMenuEntry separator() {
        SelectionMenuEntry e;
        e.kind = Kind::separator;
        return e;
    }
    static SelectionMenuEntry submenu(std::string title, std::vector<SelectionMenuEntry> children) {
        SelectionMenuEntry e;
        e.kind = Kind::submenu;
        e.title = std::move(title);
        e.children = std::move(children);
        return e;
    }
    static SelectionMenuEntry group(std::string name, std::vector<Plugin> plugins) {
        SelectionMenuEntry e;
        e.kind = Kind::group;
        e.title = std::move(name);
        e.plugins = std::move(plugins);
        return e;
    }
};

using SelectionMenu = std::vector<SelectionMenuEntry>;

} // namespace qel
