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
    if (const auto* entry = currentSearchIndex().entry(plugin.id))
        return entry->categories;
    return ProductHints::categories(plugin, document_->details(plugin.id));
}

} // namespace qel
