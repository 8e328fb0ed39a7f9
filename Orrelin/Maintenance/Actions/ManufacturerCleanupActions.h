#pragma once
// The context-menu items for one maker of the sidebar: the merge editor, undoing the user's own
// merge, and hiding or archiving the maker as a whole. The store operations take any raw or
// display name of the maker and reduce it to its maker key themselves.

#include "PluginCore/Model/Library.h"

#include <functional>
#include <string>
#include <vector>

namespace qel {

class Store;

struct ManufacturerCleanupActions {
    static constexpr const char* mergeTitle = "Hersteller zusammenfassen …";
    static constexpr const char* resetTitle = "Eigene Zusammenfassung aufheben";
    static constexpr const char* hideTitle = "Hersteller ausblenden";
    static constexpr const char* archiveTitle = "Hersteller archivieren";

    struct Item {
        std::string title;
        bool separator = false;
        std::function<void()> run;
    };

    // Whether the maker is the result of a merge the user made: some alias source of the
    // library shares its maker key.
    static bool hasOwnMerge(const Library& library, const std::string& manufacturer);

    // Built from the store's library at this moment.
    static std::vector<Item> items(Store& store, const std::string& manufacturer);
};

} // namespace qel
