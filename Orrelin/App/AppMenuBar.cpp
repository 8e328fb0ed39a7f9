#include "Orrelin/App/AppMenuBar.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/MenuText.h"
#include "Orrelin/Updates/DirectUpdater.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace qel {

AppMenuBar::AppMenuBar(QMenuBar* menuBar, AppCommands& commands) : QObject(menuBar), menuBar_(menuBar) {
    for (auto& definition : commands.menus()) {
        auto* menu = menuBar->addMenu(actionText(definition.title));
        // Popups are windows of their own: they take the window's palette only when asked to.
        menu->setAttribute(Qt::WA_WindowPropagation);
        // The update item tells why it is off.
        menu->setToolTipsVisible(true);
        menus_.push_back(menu);
        connect(menu, &QMenu::aboutToShow, this, &AppMenuBar::refresh);
        for (auto& command : definition.items) {
            if (command.separatorBefore)
                menu->addSeparator();
            auto* action = menu->addAction(QString());
            action->setShortcut(command.shortcut);
            // The commands serve every window of the application, not only the library window.
            action->setShortcutContext(Qt::ApplicationShortcut);
            action->setMenuRole(QAction::NoRole);
            connect(action, &QAction::triggered, this, [trigger = command.trigger] {
                if (trigger)
                    trigger();
            });
            entries_.push_back({action, std::move(command)});
        }
    }
    const auto& context = commands.context();
    connect(&context.store, &Store::changed, this, &AppMenuBar::refresh);
    if (context.updater)
        connect(context.updater, &DirectUpdater::canCheckChanged, this, &AppMenuBar::refresh);
    refresh();
}

void AppMenuBar::refresh() {
    for (auto& entry : entries_) {
        if (!entry.action)
            continue;
        entry.action->setText(actionText(entry.command.title()));
        entry.action->setEnabled(entry.command.isEnabled());
        if (entry.command.explanation) {
            const auto tip = entry.command.explanation();
            entry.action->setToolTip(tip.value_or(QString()));
        }
    }
}

QAction* AppMenuBar::action(const QString& title) const {
    for (const auto& entry : entries_)
        if (entry.action && entry.command.title() == title)
            return entry.action;
    return nullptr;
}

QString AppMenuBar::actionText(const QString& title) {
    return menuText(title);
}

} // namespace qel
