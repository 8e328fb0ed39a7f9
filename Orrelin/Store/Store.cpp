// The store's state as a whole: assignment of the library, problems and the lazily built memos.

#include "Orrelin/Store/Store.h"

namespace qel {

Store::~Store() {
    // A walk still under way has nobody left to hand its report to.
    scanStop_.request_stop();
}

void Store::setLibrary(Library library) {
    Library previous = std::exchange(library_, std::move(library));
    libraryChanged(previous);
    emit changed(Property::library);
}

std::string Store::problemTitle() const {
    return problem_ ? problem_->title : "Aktion nicht möglich";
}

void Store::setError(std::optional<std::string> message) {
    if (message)
        setProblem(StoreProblem{"Aktion nicht möglich", std::move(*message)});
    else
        setProblem(std::nullopt);
}

const ManufacturerCatalog& Store::manufacturerCatalog() {
    if (!manufacturerCatalogCache_)
        manufacturerCatalogCache_.emplace(library_.plugins,
                                          library_.manufacturerAliases.value_or(ManufacturerAliases{}));
    return *manufacturerCatalogCache_;
}

const LibraryLookup& Store::libraryLookup() {
    if (!libraryLookup_)
        libraryLookup_.emplace(library_);
    return *libraryLookup_;
}

const sortOrder::Ranks& Store::sortRanks() {
    if (!sortRanks_)
        sortRanks_ = sortOrder::Ranks::of(library_.plugins);
    return *sortRanks_;
}

const PluginSearchIndex& Store::currentSearchIndex() {
    if (!searchIndex_)
        searchIndex_.emplace(library_);
    return *searchIndex_;
}

} // namespace qel
