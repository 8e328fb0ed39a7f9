#include "Orrelin/Maintenance/Actions/PluginCleanupActions.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/MenuText.h"

#include <QMenu>
#include <algorithm>

namespace qel {

std::string PluginCleanupActions::categoryTitle(PluginCategory category) {
    return category::abbreviation(category) + " · " + category::title(category);
}

void PluginCleanupActions::detectAutomatically(Store& store, const Plugin& plugin) {
    PluginDetails details = store.document().details(plugin.id);
    details.category.reset();
    details.categories.reset();
    store.document().update(plugin.id, details);
}

void PluginCleanupActions::setCategory(Store& store, const Plugin& plugin, PluginCategory category,
                                       bool selected) {
    PluginDetails details = store.document().details(plugin.id);
    const auto current = store.queries().categories(plugin);
    details.categories = category::selecting(rawValue(category), current, selected);
    details.category.reset();
    store.document().update(plugin.id, details);
}

void PluginCleanupActions::setVisibility(Store& store, const Plugin& plugin, LibraryVisibility visibility) {
    PluginDetails details = store.document().details(plugin.id);
    details.visibility = visibility;
    store.document().update(plugin.id, details);
}

void PluginCleanupActions::fill(QMenu& menu, Store& store, const Plugin& plugin, bool showsGrouping) {
    Store* target = &store;
    auto add = [&menu](QMenu& to, const char* title, auto run) {
        QObject::connect(to.addAction(menuText(QString::fromUtf8(title))), &QAction::triggered, &menu,
                         std::move(run));
    };

    QMenu* functions = menu.addMenu(menuText(QString::fromUtf8(functionsTitle)));
    add(*functions, automaticTitle, [target, plugin] { detectAutomatically(*target, plugin); });
    functions->addSeparator();
    const auto current = store.queries().categories(plugin);
    for (const PluginCategory category : category::allCases) {
        QAction* item = functions->addAction(menuText(QString::fromStdString(categoryTitle(category))));
        item->setCheckable(true);
        item->setChecked(std::find(current.begin(), current.end(), rawValue(category)) != current.end());
        QObject::connect(item, &QAction::triggered, &menu, [target, plugin, category](bool checked) {
            setCategory(*target, plugin, category, checked);
        });
    }

    if (showsGrouping)
        add(menu, groupingTitle, [target, plugin] { target->organisation().setGroupingPlugin(plugin); });
    menu.addSeparator();
    add(menu, hideTitle, [target, plugin] { setVisibility(*target, plugin, LibraryVisibility::hidden); });
    add(menu, archiveTitle,
        [target, plugin] { setVisibility(*target, plugin, LibraryVisibility::archived); });
}

} // namespace qel
