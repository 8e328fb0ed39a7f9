#pragma once
// How the Quick Deck shows the quick search: its target, docked or floating, its width and a
// selection to restore; and the services it uses.

#include "PluginCore/Model/DAWTarget.h"

#include <functional>
#include <optional>
#include <string>

namespace qel {

struct QuickDeckViewOptions {
    std::optional<DAWTarget> target;
    bool docked = false;
    // 346 docked, 552 floating.
    double width = 552;
    std::optional<std::string> selectedID;
};

struct QuickDeckViewServices {
    // Puts the text on the clipboard as plain text; unset, the application's clipboard.
    std::function<void(const std::string&)> copyText;
    // Whether this process is the menu-bar companion.
    bool companion = false;
};

} // namespace qel
