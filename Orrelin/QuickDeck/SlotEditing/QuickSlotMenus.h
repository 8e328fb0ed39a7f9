#pragma once
// The slot menus, the slot and chain editors and the Pro Tools variant picker as the launcher's
// hooks: each launcher gets one editing state over its own, shared by its tiles' bubbles and menus
// and its editor card.

#include "Orrelin/QuickDeck/Launcher/QuickLauncherMenus.h"

namespace qel {

class QuickLauncherView;
class QuickSlotEditing;

struct QuickSlotMenus {
    QuickSlotMenus() = delete;

    static QuickLauncherMenus hooks();
    // The launcher's editing state, made on first use and gone with the launcher.
    static QuickSlotEditing& editing(QuickLauncherView& launcher);
};

} // namespace qel
