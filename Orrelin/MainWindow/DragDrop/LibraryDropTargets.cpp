/*
 * Reads the drag payload out of dropped texts and passes it to the store or to the view's
 * callback. In each target accepts() and drop() apply the same conditions, so a target that marks
 * itself during the hover also takes those texts when they are dropped. accepts() changes nothing
 * and can be called on each move of a drag.
 */
#include "Orrelin/MainWindow/DragDrop/LibraryDropTargets.h"

#include "Orrelin/Store/Store.h"
#include "PluginCore/Classification/DropNoticeText.h"
#include "PluginCore/Model/PluginDragPayload.h"

namespace qel {

bool PluginDropTarget::accepts(const DropTexts& texts) const {
    if (PluginDragPayload::category(texts))
        return true;
    return takePlugins && !PluginDragPayload::pluginIDs(texts).empty();
}

bool PluginDropTarget::drop(Store& store, const DropTexts& texts) const {
    // A category wins even where plug-ins would be taken too.
    if (const auto category = PluginDragPayload::category(texts)) {
        // The ids are asked for at the moment of the drop, so they are the ones the card stands
        // for then.
        store.organisation().announceCategory(*category, ids ? ids() : std::vector<std::string>{});
        return true;
    }
    auto dropped = PluginDragPayload::pluginIDs(texts);
    if (!takePlugins || dropped.empty())
        return false;
    takePlugins(dropped);
    return true;
}

bool CategoryDropTarget::accepts(const DropTexts& texts) const {
    return !PluginDragPayload::pluginIDs(texts).empty();
}

bool CategoryDropTarget::drop(Store& store, const DropTexts& texts) const {
    const auto dropped = PluginDragPayload::pluginIDs(texts);
    if (dropped.empty())
        return false;
    store.organisation().announceCategory(category, dropped);
    return true;
}

bool FolderDropTarget::accepts(const DropTexts& texts) const {
    return !PluginDragPayload::pluginIDs(texts).empty();
}

bool FolderDropTarget::drop(Store& store, const DropTexts& texts) const {
    const auto dropped = PluginDragPayload::pluginIDs(texts);
    if (dropped.empty())
        return false;
    store.organisation().announceFolder(folder, dropped);
    return true;
}

std::string dragPreviewText(const std::vector<std::string>& ids, const std::string& title) {
    // An empty list shows the title as well: 0 or 1 ids give the title, 2 give the count phrase.
    return ids.size() < 2 ? title : dropNotice::pluginCount(ids.size());
}

} // namespace qel
