// The move of a confirmed plug-in file placement. The move itself belongs to the maintenance
// services; without them the store says plainly that nothing can be moved.

#include "Orrelin/Store/Store.h"

namespace qel {

QCoro::Task<bool> Store::movePlacement(PluginFilePlacement placement, std::set<std::string> expecting,
                                       std::string name) {
    if (!services_.movePlacement) {
        notices_->setError(
            "Plugin-Dateien können in dieser Version noch nicht verschoben werden. Die Datei bleibt, wo "
            "sie ist.");
        co_return false;
    }
    auto move = services_.movePlacement(*this, std::move(placement), std::move(expecting), std::move(name));
    const bool moved = co_await std::move(move);
    co_return moved;
}

} // namespace qel
