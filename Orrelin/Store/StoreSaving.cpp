// Saving through the library writer with its gate, and the one-plug-in details change that every
// other library change follows: change, invalidate, save, revert when refused.

#include "Orrelin/Store/Store.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Model/LibraryFile.h"

namespace qel {

bool Store::save() {
    if (!maySave_) {
        setProblem(StoreProblem{"Speichern gesperrt", "Stelle zuerst die vorhandene Bibliothek wieder her."});
        return false;
    }
    writer_.write(
        savedForm(), directory_ / LibraryFile::fileName,
        [self = QPointer<Store>(this)](const std::string& description) {
            if (self)
                self->setProblem(StoreProblem{"Bibliothek konnte nicht gespeichert werden", description});
        });
    return true;
}

bool Store::commit(Library changed, Library previous) {
    setLibrary(std::move(changed));
    if (save())
        return true;
    setLibrary(std::move(previous));
    return false;
}

void Store::dropSearchMemo() {
    searchIndex_.reset();
    searchResult_.reset();
    // Made with the index.
    criteriaPositions_.clear();
}

bool Store::update(const std::string& pluginID, const PluginDetails& newDetails) {
    Library previous = library_;
    const PluginDetails current = details(pluginID);
    if (newDetails.category != current.category || newDetails.categories != current.categories ||
        newDetails.tags != current.tags)
        dropSearchMemo();
    PluginDetails stored = newDetails;
    stored.proToolsCategories = current.proToolsCategories;
    Library changed = library_;
    changed.details[pluginID] = std::move(stored);
    return commit(std::move(changed), std::move(previous));
}

PluginDetails Store::details(const std::string& pluginID) const {
    auto found = library_.details.find(pluginID);
    return found == library_.details.end() ? PluginDetails{} : found->second;
}

std::vector<std::string> Store::categories(const Plugin& plugin) {
    if (searchIndex_) {
        if (const auto* entry = searchIndex_->entry(plugin.id))
            return entry->categories;
        return ProductHints::categories(plugin, details(plugin.id));
    }
    // Worked out as the index would (its entry is the first plug-in of the id): the tiles of the
    // first frame ask for a few plug-ins, which must not build the index of the whole library.
    const LibraryLookup& lookup = libraryLookup();
    if (const auto position = lookup.firstWithID(plugin.id)) {
        const PluginDetails* found = lookup.details(*position);
        return ProductHints::categories(library_.plugins[*position], found ? *found : PluginDetails{});
    }
    return ProductHints::categories(plugin, details(plugin.id));
}

} // namespace qel
