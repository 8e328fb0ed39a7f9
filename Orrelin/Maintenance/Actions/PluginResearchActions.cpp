#include "Orrelin/Maintenance/Actions/PluginResearchActions.h"

#include "Orrelin/ScanSetupView/ScanModeMenu.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/MenuText.h"

#include <QMenu>

namespace qel {

bool PluginResearchActions::enabled(Store& store, const std::vector<Plugin>& plugins) {
    return !store.scanBusy() && !plugins.empty();
}

void PluginResearchActions::reloadWebPictures(Store& store, const std::vector<Plugin>& plugins) {
    if (!store.lookupAvailable()) {
        store.notices().setProblem(StoreProblem{unavailableTitle, unavailableMessage});
        return;
    }
    store.startLookup(plugins, true, false, true);
}

void PluginResearchActions::fill(QMenu& menu, Store& store, const std::vector<Plugin>& plugins,
                                 Chosen configureScan, PluginArtworkRetakeActions::Retake retakeArtwork) {
    QMenu* submenu = menu.addMenu(menuText(QString::fromUtf8(title)));
    const bool on = enabled(store, plugins);
    submenu->setEnabled(on);
    submenu->menuAction()->setEnabled(on);

    PluginArtworkRetakeActions::fill(*submenu, store, plugins, std::move(retakeArtwork),
                                     !store.dawInsertion().busy());
    submenu->addSeparator();

    std::vector<std::string> ids;
    ids.reserve(plugins.size());
    for (const auto& plugin : plugins)
        ids.push_back(plugin.id);
    ScanModeMenu(false, [configureScan, ids](ScanMode mode) {
        if (configureScan)
            configureScan(mode, ids);
    }).fill(*submenu);
    submenu->addSeparator();

    Store* target = &store;
    QObject::connect(submenu->addAction(menuText(QString::fromUtf8(reloadTitle))), &QAction::triggered, &menu,
                     [target, plugins] { reloadWebPictures(*target, plugins); });
}

} // namespace qel
