#pragma once
// What the slot menus, the slot and chain editors and the Pro Tools variant picker add to the
// launcher. Each part is optional: without it the launcher uses its own plain stand-in, which
// says what will be there.

#include "PluginCore/Insert/ProToolsVariantChoice.h"
#include "PluginCore/Model/Plugin.h"

#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace qel {

class QuickLauncherView;

struct QuickLauncherMenus {
    // The options button of a bound tile with its bubble; the launcher places it beside the tile
    // (centred on the point it is given), shows it while the tile is hovered, focused or its
    // bubble is open, and deletes it when the tiles are laid out again.
    std::function<QWidget*(QuickLauncherView& launcher, int slot, QWidget* parent)> slotOptions;
    // The entries of a tile's context menu (the same as the bubble's), added to an empty menu.
    std::function<void(QuickLauncherView& launcher, int slot, QMenu& menu)> slotActions;
    // Opens the editor of a slot: `asChain` none keeps the slot's kind. Unset, the launcher
    // fills the editor fields itself from the slot's binding and opens the card.
    std::function<void(QuickLauncherView& launcher, int slot, std::optional<bool> asChain)> beginEditing;
    // The editor body under the card's header while `state().editingSlot` is set; the launcher
    // makes it again whenever the slot changes and deletes it when the card closes.
    std::function<QWidget*(QuickLauncherView& launcher, int slot, QWidget* parent)> editor;
    // The card shown in place of the ring while a Pro Tools choice waits; made again whenever the
    // pending choice changes.
    std::function<QWidget*(QuickLauncherView& launcher, const Plugin& plugin,
                           const ProToolsVariantChoice& choice, QWidget* parent)>
        variantPicker;
};

} // namespace qel
