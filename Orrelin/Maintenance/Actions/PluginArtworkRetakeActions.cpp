/*
 * Selects the plug-ins whose pictures can be retaken in each of two ways and adds a menu item for
 * each selection that is not empty. The ids are gathered while the menu is filled, so a later
 * click passes on that selection, not a fresh one.
 */
#include "Orrelin/Maintenance/Actions/PluginArtworkRetakeActions.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/MenuText.h"
#include "PluginCore/Insert/DAWInsertion.h"

#include <QMenu>
#include <algorithm>

namespace qel {

namespace {

bool capturable(const Plugin& plugin) {
    return !plugin.isSystemComponent() && !plugin.isShell();
}

bool has(const Plugin& plugin, PluginFormat format) {
    // Held in a local so that begin() and end() belong to the same container.
    const auto formats = plugin.formats();
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

} // namespace

std::vector<std::string> PluginArtworkRetakeActions::pluginsSet(const std::vector<Plugin>& plugins) {
    std::vector<std::string> ids;
    // Having both formats still adds the id once. A plug-in that also has AAX can appear in the
    // other set as well.
    for (const auto& plugin : plugins)
        if (capturable(plugin) && (has(plugin, PluginFormat::au) || has(plugin, PluginFormat::vst3)))
            ids.push_back(plugin.id);
    return ids;
}

std::vector<std::string> PluginArtworkRetakeActions::proToolsSet(Store& store,
                                                                 const std::vector<Plugin>& plugins) {
    std::vector<std::string> ids;
    for (const auto& plugin : plugins)
        if (capturable(plugin) && has(plugin, PluginFormat::aax) &&
            DAWInsertion::supportsAudioEffect(plugin, store.queries().categories(plugin)))
            ids.push_back(plugin.id);
    return ids;
}

void PluginArtworkRetakeActions::fill(QMenu& menu, Store& store, const std::vector<Plugin>& plugins,
                                      Retake retake, bool enabled) {
    const auto add = [&](const char* title, ScanMode mode, std::vector<std::string> ids) {
        if (ids.empty())
            return;
        QAction* action = menu.addAction(menuText(QString::fromUtf8(title)));
        action->setEnabled(enabled);
        // The callback and ids are copied or moved into the connection because fill() has returned
        // by the time of a click. With the menu as context, the connection ends when the menu is
        // destroyed.
        QObject::connect(action, &QAction::triggered, &menu, [retake, mode, ids = std::move(ids)] {
            if (retake)
                retake(mode, ids);
        });
    };
    add(pluginsTitle, ScanMode::plugins, pluginsSet(plugins));
    add(proToolsTitle, ScanMode::aax, proToolsSet(store, plugins));
}

} // namespace qel
