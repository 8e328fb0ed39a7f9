#include "PluginCore/QuickDeck/QuickLauncherDropDelegate.h"

#include "PluginCore/Model/PluginDragPayload.h"

namespace qel {

void QuickLauncherDropDelegate::Collection::loaded(std::optional<std::string> text) {
    if (remaining_ == 0)
        return;
    if (text)
        texts_.push_back(std::move(*text));
    if (--remaining_ == 0 && finish_) {
        const auto finish = std::move(finish_);
        finish_ = nullptr;
        finish(texts_);
    }
}

bool QuickLauncherDropDelegate::validateDrop(platform::Point location, bool hasPlainText) const {
    return hasPlainText && slotAt(location).has_value();
}

void QuickLauncherDropDelegate::dropEntered(platform::Point location) const {
    target(slotAt(location));
}

QuickLauncherDropDelegate::Proposal QuickLauncherDropDelegate::dropUpdated(platform::Point location) const {
    const auto slot = slotAt(location);
    target(slot);
    return slot ? Proposal::copy : Proposal::forbidden;
}

void QuickLauncherDropDelegate::dropExited() const {
    target(std::nullopt);
}

bool QuickLauncherDropDelegate::performDrop(platform::Point location, std::size_t items,
                                            std::shared_ptr<Collection>& collection) const {
    // The highlight goes before anything is read.
    target(std::nullopt);
    const auto slot = slotAt(location);
    if (!slot || items == 0)
        return false;
    collection = std::make_shared<Collection>();
    collection->remaining_ = items;
    // The slot of the moment of the drop, not of the moment the texts arrive.
    collection->finish_ = [act = perform, at = *slot](const std::vector<std::string>& texts) {
        const auto ids = PluginDragPayload::pluginIDs(texts);
        if (!ids.empty() && act)
            act(ids, at);
    };
    return true;
}

} // namespace qel
