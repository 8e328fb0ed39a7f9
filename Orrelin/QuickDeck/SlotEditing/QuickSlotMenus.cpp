#include "Orrelin/QuickDeck/SlotEditing/QuickSlotMenus.h"

#include "Orrelin/QuickDeck/Launcher/QuickLauncherView.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotActionsView.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotEditing.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotEditorView.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotOptionsButton.h"
#include "Orrelin/QuickDeck/VariantPicker/ProToolsVariantPickerView.h"

#include <QObject>
#include <memory>

namespace qel {

namespace {

// Keeps a launcher's editing state for as long as the launcher lives.
class EditingHolder final : public QObject {
public:
    explicit EditingHolder(QuickLauncherView& launcher)
        : QObject(&launcher), editing(std::make_unique<QuickSlotEditing>(launcher.model())) {
        setObjectName("quickSlotEditing");
    }
    std::unique_ptr<QuickSlotEditing> editing;
};

} // namespace

QuickSlotEditing& QuickSlotMenus::editing(QuickLauncherView& launcher) {
    auto* holder = launcher.findChild<EditingHolder*>("quickSlotEditing", Qt::FindDirectChildrenOnly);
    if (!holder)
        holder = new EditingHolder(launcher);
    return *holder->editing;
}

QuickLauncherMenus QuickSlotMenus::hooks() {
    QuickLauncherMenus menus;
    menus.slotOptions = [](QuickLauncherView& launcher, int slot, QWidget* parent) -> QWidget* {
        return new QuickSlotOptionsButton(editing(launcher), launcher.deck(), slot, parent);
    };
    menus.slotActions = [](QuickLauncherView& launcher, int slot, QMenu& menu) {
        QuickSlotActionsView::fillMenu(menu, editing(launcher), slot);
    };
    menus.beginEditing = [](QuickLauncherView& launcher, int slot, std::optional<bool> asChain) {
        editing(launcher).beginEditing(slot, asChain);
    };
    menus.editor = [](QuickLauncherView& launcher, int slot, QWidget* parent) -> QWidget* {
        return new QuickSlotEditorView(launcher.store(), launcher.deck(), editing(launcher), slot, parent);
    };
    menus.variantPicker = [](QuickLauncherView& launcher, const Plugin& plugin,
                             const ProToolsVariantChoice& choice, QWidget* parent) -> QWidget* {
        return new ProToolsVariantPickerView(launcher.deck(), plugin, choice, parent);
    };
    return menus;
}

} // namespace qel
