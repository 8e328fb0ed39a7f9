/*
 * Builds the scan mode menu in two steps: entries() describes it as plain data, and fill() turns
 * that description into Qt menus and actions.
 */
#include "Orrelin/ScanSetupView/ScanModeMenu.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/MenuText.h"

#include <QMenu>

namespace qel {

namespace {

ScanModeMenu::Entry button(ScanMode mode) {
    return {ScanModeMenu::Entry::Kind::button, localized(title(mode)) + QStringLiteral(" …"), mode, {}};
}

} // namespace

// Inventory and a divider come first if wanted, then the modes that are not metadata only, and the
// submenu last. Within each group the order of allScanModes is kept.
std::vector<ScanModeMenu::Entry> ScanModeMenu::entries() const {
    std::vector<Entry> entries;
    if (includeInventory_) {
        entries.push_back(button(ScanMode::inventory));
        entries.push_back({Entry::Kind::divider, {}, std::nullopt, {}});
    }
    Entry metadata{
        Entry::Kind::submenu, localized(QStringLiteral("Preise, Texte oder Links")), std::nullopt, {}};
    for (ScanMode mode : allScanModes) {
        // Inventory is skipped here even when it was left out above, so it never appears among the
        // other modes.
        if (mode == ScanMode::inventory)
            continue;
        if (metadataOnly(mode))
            metadata.children.push_back(button(mode));
        else
            entries.push_back(button(mode));
    }
    entries.push_back(std::move(metadata));
    return entries;
}

void ScanModeMenu::fill(QMenu& menu) const {
    // A lambda cannot name itself, so it is passed in as `self` to descend into submenus.
    const auto add = [this](QMenu& target, const Entry& entry, const auto& self) -> void {
        switch (entry.kind) {
        case Entry::Kind::divider:
            target.addSeparator();
            break;
        case Entry::Kind::submenu: {
            QMenu* sub = target.addMenu(menuText(entry.title));
            for (const Entry& child : entry.children)
                self(*sub, child, self);
            break;
        }
        case Entry::Kind::button: {
            const ScanMode mode = *entry.mode;
            // The action keeps its own copy of the callback, so it does not depend on this
            // ScanModeMenu still existing.
            const auto choose = choose_;
            QObject::connect(target.addAction(menuText(entry.title)), &QAction::triggered, &target,
                             [choose, mode] {
                                 if (choose)
                                     choose(mode);
                             });
            break;
        }
        }
    };
    for (const Entry& entry : entries())
        add(menu, entry, add);
}

} // namespace qel
