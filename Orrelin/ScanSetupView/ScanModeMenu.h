#pragma once
// The small menu of scan modes the main window puts into its scan menus; the caller decides what
// choosing a mode does.

#include "PluginCore/Scanning/ScanMode.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QMenu;
class QWidget;

namespace qel {

class ScanModeMenu {
public:
    struct Entry {
        enum class Kind { button, divider, submenu };
        Kind kind = Kind::button;
        QString title;
        std::optional<ScanMode> mode; // a button's
        std::vector<Entry> children;  // a submenu's
        bool operator==(const Entry&) const = default;
    };

    ScanModeMenu(bool includeInventory, std::function<void(ScanMode)> choose)
        : includeInventory_(includeInventory), choose_(std::move(choose)) {}

    std::vector<Entry> entries() const;
    void choose(ScanMode mode) const {
        if (choose_)
            choose_(mode);
    }
    // Adds the entries to a menu; each action calls `choose` with its mode.
    void fill(QMenu& menu) const;

private:
    bool includeInventory_;
    std::function<void(ScanMode)> choose_;
};

} // namespace qel
