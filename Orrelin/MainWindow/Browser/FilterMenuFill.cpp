#include "Orrelin/MainWindow/Browser/FilterMenuFill.h"

#include "Orrelin/MainWindow/Browser/FilterMenu.h"
#include "Orrelin/StyleKit/MenuText.h"

#include <QActionGroup>
#include <QMenu>

namespace qel {

void fillFilterMenu(QMenu& menu, const std::shared_ptr<FilterMenu>& model) {
    const auto items = model->items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        QMenu* target = &menu;
        QActionGroup* group = nullptr;
        if (item.submenu) {
            target = menu.addMenu(menuText(item.title));
        } else {
            menu.addSection(menuText(item.title));
            group = new QActionGroup(&menu);
            group->setExclusive(true);
        }
        for (std::size_t c = 0; c < item.choices.size(); ++c) {
            const auto& choice = item.choices[c];
            QAction* action = target->addAction(menuText(choice.title));
            action->setCheckable(choice.checkable);
            action->setChecked(choice.checked);
            if (group)
                group->addAction(action);
            QObject::connect(action, &QAction::triggered, &menu, [model, i, c] { model->choose(i, c); });
        }
    }
}

} // namespace qel
