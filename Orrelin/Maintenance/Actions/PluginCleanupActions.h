#pragma once
// The context-menu items for one plug-in: its functions (categories), its variant group, and
// hiding or archiving it. Every item does one store operation; showing it again is left to the
// hidden list and the archive panel.

#include "PluginCore/Model/LibraryVisibility.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginCategory.h"

#include <string>

class QMenu;

namespace qel {

class Store;

struct PluginCleanupActions {
    static constexpr const char* functionsTitle = "Funktionen zuordnen";
    static constexpr const char* automaticTitle = "Automatisch erkennen";
    static constexpr const char* groupingTitle = "Plugin-Gruppe bearbeiten …";
    static constexpr const char* hideTitle = "In Vellumo ausblenden";
    static constexpr const char* archiveTitle = "In Vellumo archivieren";

    // "DYN · Dynamik": the category's abbreviation and title.
    static std::string categoryTitle(PluginCategory category);

    // Both manual category fields cleared: the categories come from the scan and hints again.
    static void detectAutomatically(Store& store, const Plugin& plugin);
    // The categories in force with this one added or removed, stored as the manual list.
    static void setCategory(Store& store, const Plugin& plugin, PluginCategory category, bool selected);
    static void setVisibility(Store& store, const Plugin& plugin, LibraryVisibility visibility);

    // Adds the items to a menu; the checkmarks are the categories in force now.
    static void fill(QMenu& menu, Store& store, const Plugin& plugin, bool showsGrouping);
};

} // namespace qel
