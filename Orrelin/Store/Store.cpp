// The store's lazily built memos.

#include "Orrelin/Store/Store.h"

namespace qel {

Store::~Store() {
    // A walk still under way has nobody left to hand its report to.
    scanStop_.request_stop();
}

const ManufacturerCatalog& Store::manufacturerCatalog() {
    if (!manufacturerCatalogCache_)
        manufacturerCatalogCache_.emplace(
            document_->library().plugins,
            document_->library().manufacturerAliases.value_or(ManufacturerAliases{}));
    return *manufacturerCatalogCache_;
}

const LibraryLookup& Store::libraryLookup() {
    if (!libraryLookup_)
        libraryLookup_.emplace(document_->library());
    return *libraryLookup_;
}

const sortOrder::Ranks& Store::sortRanks() {
    if (!sortRanks_)
        sortRanks_ = sortOrder::Ranks::of(document_->library().plugins);
    return *sortRanks_;
}

const PluginSearchIndex& Store::currentSearchIndex() {
    if (!searchIndex_)
        searchIndex_.emplace(document_->library());
    return *searchIndex_;
}

} // namespace qel
