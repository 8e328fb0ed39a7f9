#pragma once
// What the grid or list hands its cards and rows: the actions they report clicks to. The caller
// keeps the selection, the navigation and the context menu.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginFormat.h"

#include <QPoint>
#include <functional>
#include <string>

namespace qel {

struct PluginCardActions {
    // A single click on a card or row: its row id, Command held, Shift held.
    std::function<void(const std::string& rowID, bool command, bool shift)> select;
    // Opens the plug-in's details on a tab.
    std::function<void(const Plugin& plugin, int tab)> open;
    std::function<void(const Plugin& plugin)> findImages;
    // A raw maker name.
    std::function<void(const std::string& manufacturer)> browseManufacturer;
    std::function<void(const std::string& category)> browseCategory;
    std::function<void(PluginFormat format)> browseFormat;
    std::function<void(const std::string& familyID)> toggleExpansion;
    std::function<void(const std::string& rowID, const QPoint& globalPosition)> contextMenu;
};

} // namespace qel
