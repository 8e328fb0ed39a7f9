#pragma once
// Draws the command model into a menu bar and keeps each item's title, enabled state and tool tip
// in step with the store, the updater and the opening of a menu.

#include "Orrelin/App/AppCommands.h"

#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <vector>

class QAction;
class QMenu;

namespace qel {

class AppMenuBar : public QObject {
    Q_OBJECT
public:
    // Fills the menu bar; lives as long as the menu bar.
    AppMenuBar(QMenuBar* menuBar, AppCommands& commands);

    // Every title, enabled state and tool tip read again from the model.
    void refresh();

    QMenuBar* menuBar() const { return menuBar_; }
    const std::vector<QMenu*>& menus() const { return menus_; }
    // The action whose text (without the "&" escapes) is the title; null when none.
    QAction* action(const QString& title) const;

    // A title as an action text: "&" stands for itself, not for a mnemonic.
    static QString actionText(const QString& title);

private:
    struct Entry {
        QPointer<QAction> action;
        MenuCommand command;
    };

    QPointer<QMenuBar> menuBar_;
    std::vector<QMenu*> menus_;
    std::vector<Entry> entries_;
};

} // namespace qel
