#pragma once
// The menu item that starts the user's update check: enabled while the updater can check. Where
// there is no update feed, the item says why (its tool tip).

#include "Orrelin/Updates/DirectUpdater.h"

#include <optional>
#include <string>

namespace qel {

class DirectUpdateCommand {
public:
    static constexpr const char* title = "Nach Updates suchen …";

    explicit DirectUpdateCommand(DirectUpdater& updaterValue) : updater(updaterValue) {}

    bool isEnabled() const { return updater.canCheck(); }
    std::optional<std::string> explanation() const { return updater.unavailableReason(); }
    // Does nothing while the item is disabled.
    void press();

    DirectUpdater& updater;
};

} // namespace qel
