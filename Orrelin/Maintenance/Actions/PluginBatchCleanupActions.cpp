#include "Orrelin/Maintenance/Actions/PluginBatchCleanupActions.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/MenuText.h"

#include <QMenu>

namespace qel {

std::string PluginBatchCleanupActions::hideTitle(std::size_t count) {
    return std::to_string(count) + " Plugins ausblenden";
}

std::string PluginBatchCleanupActions::archiveTitle(std::size_t count) {
    return std::to_string(count) + " Plugins archivieren";
}

void PluginBatchCleanupActions::fill(QMenu& menu, Store& store, const std::vector<Plugin>& plugins) {
    Store* target = &store;
    const auto add = [&](const std::string& title, LibraryVisibility visibility) {
        QObject::connect(
            menu.addAction(menuText(QString::fromStdString(title))), &QAction::triggered, &menu,
            [target, plugins, visibility] { target->organisation().setVisibility(visibility, plugins); });
    };
    add(hideTitle(plugins.size()), LibraryVisibility::hidden);
    add(archiveTitle(plugins.size()), LibraryVisibility::archived);
}

} // namespace qel
