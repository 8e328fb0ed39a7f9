#pragma once
// The launcher's drop target for plug-ins dragged from the library: it tells the launcher which
// slot a hovering drag points at, and on a drop hands all the dragged plug-in ids to the slot that
// was under the pointer when the drop happened. The texts of a drop may arrive one by one, in any
// order, after the drop was taken.

#include "Platform/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qel {

struct QuickLauncherDropDelegate {
    // The slot whose facet lies under the point (launcher area coordinates), or none.
    std::function<std::optional<int>(platform::Point)> slotAt;
    // The slot a hovering drag points at now, or none: the launcher's highlight.
    std::function<void(std::optional<int>)> target;
    // The dropped ids and the slot.
    std::function<void(const std::vector<std::string>& pluginIDs, int slot)> perform;

    enum class Proposal { copy, forbidden };

    // One drop's texts as they come in; `finish` runs once, after the last.
    class Collection {
    public:
        // A text that loaded; a failed load or something else is given as none.
        void loaded(std::optional<std::string> text);
        bool complete() const { return remaining_ == 0; }

    private:
        friend struct QuickLauncherDropDelegate;
        std::vector<std::string> texts_;
        std::size_t remaining_ = 0;
        std::function<void(const std::vector<std::string>&)> finish_;
    };

    bool validateDrop(platform::Point location, bool hasPlainText) const;
    void dropEntered(platform::Point location) const;
    Proposal dropUpdated(platform::Point location) const;
    void dropExited() const;
    // `items` plain-text items; false when there is no slot under the point or nothing to load.
    // Otherwise true at once, and the collection takes the texts as they arrive; its last text calls
    // `perform` once with the ids of all of them (none: nothing happens).
    bool performDrop(platform::Point location, std::size_t items,
                     std::shared_ptr<Collection>& collection) const;
};

} // namespace qel
