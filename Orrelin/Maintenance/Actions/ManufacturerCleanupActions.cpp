/*
 * Builds the menu entries for one manufacturer as titles with callbacks, which act on the store
 * only when run. The entry that undoes a merge appears only if the library's aliases contain one
 * for this manufacturer.
 */
#include "Orrelin/Maintenance/Actions/ManufacturerCleanupActions.h"

#include "Orrelin/Store/Store.h"
#include "PluginCore/Classification/ManufacturerCatalog.h"

namespace qel {

bool ManufacturerCleanupActions::hasOwnMerge(const Library& library, const std::string& manufacturer) {
    if (!library.manufacturerAliases)
        return false;
    const auto& aliases = *library.manufacturerAliases;
    // Both names go through the same key function with the same aliases, so they are compared as
    // keys, not as spellings.
    const std::string key = ManufacturerCatalog::key(manufacturer, aliases);
    for (const auto& [source, target] : aliases)
        if (ManufacturerCatalog::key(source, aliases) == key)
            return true;
    return false;
}

std::vector<ManufacturerCleanupActions::Item>
ManufacturerCleanupActions::items(Store& store, const std::string& manufacturer) {
    // The callbacks keep this pointer and their own copy of the name: the store must outlive the
    // items, the name argument need not.
    Store* target = &store;
    std::vector<Item> result;
    result.push_back({mergeTitle, false, [target, manufacturer] {
                          target->organisation().setEditingManufacturer(manufacturer);
                      }});
    if (hasOwnMerge(store.document().library(), manufacturer))
        result.push_back(
            {resetTitle, false, [target, manufacturer] { target->resetManufacturerGrouping(manufacturer); }});
    // A separator's callback is empty, and calling an empty std::function throws, so check the
    // flag before running an item.
    result.push_back({"", true, {}});
    result.push_back({hideTitle, false, [target, manufacturer] {
                          target->organisation().setVisibility(LibraryVisibility::hidden, manufacturer);
                      }});
    result.push_back({archiveTitle, false, [target, manufacturer] {
                          target->organisation().setVisibility(LibraryVisibility::archived, manufacturer);
                      }});
    return result;
}

} // namespace qel
