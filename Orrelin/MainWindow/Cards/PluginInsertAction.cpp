#include "Orrelin/MainWindow/Cards/PluginInsertAction.h"

#include "Orrelin/Store/Store.h"

namespace qel {

void insertFromLibrary(Store& store, const std::vector<Plugin>& plugins) {
    if (auto reason = store.insertBlockedReason()) {
        store.notices().setStatus(*reason);
        return;
    }
    store.dawInsertion().insertFromArtwork(
        plugins, [&store](const Plugin& plugin) { return store.queries().categories(plugin); });
}

} // namespace qel
