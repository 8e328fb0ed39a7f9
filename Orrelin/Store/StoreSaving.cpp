// The plug-in's categories as the search reads them, and the search memo a change drops.

#include "Orrelin/Store/Store.h"
#include "PluginCore/Classification/ProductHints.h"

namespace qel {

void Store::dropSearchMemo() {
    searchIndex_.reset();
    searchResult_.reset();
    // Made with the index.
    criteriaPositions_.clear();
}

std::vector<std::string> Store::categories(const Plugin& plugin) {
    if (searchIndex_) {
        if (const auto* entry = searchIndex_->entry(plugin.id))
            return entry->categories;
        return ProductHints::categories(plugin, document_->details(plugin.id));
    }
    // Worked out as the index would (its entry is the first plug-in of the id): the tiles of the
    // first frame ask for a few plug-ins, which must not build the index of the whole library.
    const LibraryLookup& lookup = libraryLookup();
    if (const auto position = lookup.firstWithID(plugin.id)) {
        const PluginDetails* found = lookup.details(*position);
        return ProductHints::categories(document_->library().plugins[*position],
                                        found ? *found : PluginDetails{});
    }
    return ProductHints::categories(plugin, document_->details(plugin.id));
}

} // namespace qel
