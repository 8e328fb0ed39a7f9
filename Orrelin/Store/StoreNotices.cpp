// The main window's short-lived drop notice, and the organising drops that confirm themselves
// with it.

#include "Orrelin/Store/Store.h"
#include "PluginCore/Classification/DropNoticeText.h"
#include "PluginCore/Model/PluginCategory.h"

#include <chrono>

namespace qel {

namespace {

constexpr auto dropNoticeTime = std::chrono::milliseconds(2600);

} // namespace

void Store::showDropNotice(const std::string& text) {
    setDropNotice(text);
    QPointer<Store> self(this);
    // A later notice keeps its own time; a wait cut short clears the notice the same way.
    scheduler_.schedule(dropNoticeTime, [self, text](bool) {
        if (self && self->dropNotice_ == text)
            self->setDropNotice(std::nullopt);
    });
}

// A refused save has set the problem already; "Schon …" would wrongly say nothing needed doing.
void Store::announceCategory(const std::string& category, const std::vector<std::string>& pluginIDs) {
    const std::string title = category::title(category::resolve(category));
    const auto added = addingCategory(category, pluginIDs);
    if (added)
        showDropNotice(dropNotice::category(static_cast<std::size_t>(*added), title));
}

void Store::announceFolder(const PluginFolder& folder, const std::vector<std::string>& pluginIDs) {
    const auto added = addingToFolder(folder.id, pluginIDs);
    if (added)
        showDropNotice(dropNotice::folder(static_cast<std::size_t>(*added), folder.name));
}

void Store::announceGroup(const std::string& familyID, const std::string& groupName,
                          const std::vector<std::string>& pluginIDs) {
    const auto added = addingToGroup(familyID, pluginIDs);
    if (added)
        showDropNotice(dropNotice::group(static_cast<std::size_t>(*added), groupName));
}

} // namespace qel
