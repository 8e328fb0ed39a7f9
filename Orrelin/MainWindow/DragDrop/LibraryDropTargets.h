#pragma once
// What a drop of dragged texts does on the three kinds of target of the library window: a plug-in
// card or row, a category chip and a user folder. Each refuses texts without a usable payload;
// what it accepts goes to the store, which confirms it with a notice.

#include "PluginCore/Model/PluginFolder.h"

#include <functional>
#include <string>
#include <vector>

namespace qel {

class Store;

using DropTexts = std::vector<std::string>;

// A card or row standing for some plug-ins: a dropped category goes onto them; dropped plug-ins
// only where the view takes them (a user group's card).
struct PluginDropTarget {
    std::function<std::vector<std::string>()> ids;
    // Absent: the view accepts categories only.
    std::function<void(const std::vector<std::string>& pluginIDs)> takePlugins;

    bool accepts(const DropTexts& texts) const;
    // True when the drop was taken.
    bool drop(Store& store, const DropTexts& texts) const;
};

// A category chip: dropped plug-ins receive its category.
struct CategoryDropTarget {
    std::string category;

    bool accepts(const DropTexts& texts) const;
    bool drop(Store& store, const DropTexts& texts) const;
};

// A user folder's sidebar row: dropped plug-ins go into the folder.
struct FolderDropTarget {
    PluginFolder folder;

    bool accepts(const DropTexts& texts) const;
    bool drop(Store& store, const DropTexts& texts) const;
};

// The drag preview's text: the title for fewer than two plug-ins, else their count phrase.
std::string dragPreviewText(const std::vector<std::string>& ids, const std::string& title);

} // namespace qel
