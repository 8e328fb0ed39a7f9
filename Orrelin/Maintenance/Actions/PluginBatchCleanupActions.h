#pragma once
// Hiding or archiving several selected plug-ins at once, without confirmation.

#include "PluginCore/Model/Plugin.h"

#include <string>
#include <vector>

class QMenu;

namespace qel {

class Store;

struct PluginBatchCleanupActions {
    // "3 Plugins ausblenden", "3 Plugins archivieren".
    static std::string hideTitle(std::size_t count);
    static std::string archiveTitle(std::size_t count);

    static void fill(QMenu& menu, Store& store, const std::vector<Plugin>& plugins);
};

} // namespace qel
