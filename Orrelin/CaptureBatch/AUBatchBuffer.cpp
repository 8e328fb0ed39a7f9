#include "Orrelin/CaptureBatch/AUBatchBuffer.h"

namespace qel {

void AUBatchBuffer::put(const std::string& pluginID, PluginImage image) {
    for (auto& [id, waiting] : photos)
        if (id == pluginID) {
            waiting = std::move(image);
            return;
        }
    photos.emplace_back(pluginID, std::move(image));
}

void AUBatchBuffer::writeEnded() {
    if (writesPending_ > 0 && --writesPending_ == 0)
        emit writesSettled();
}

} // namespace qel
