#include "Orrelin/Store/BundleArtwork.h"

#include "Orrelin/Artwork/ArtworkQuality.h"
#include "PluginCore/Artwork/Bundles/LocalPluginArtwork.h"
#include "PluginCore/Support/Files.h"

namespace qel {

std::optional<LocalArtworkData> BundleArtwork::readLocalArtwork(const Plugin& plugin, std::stop_token stop) {
    for (const auto& path : LocalPluginArtwork::candidates(plugin)) {
        if (stop.stop_requested())
            return std::nullopt;
        try {
            std::string data = files::readPrefix(path, 5'000'001, {});
            if (ArtworkQuality::isUsable(data))
                return LocalArtworkData{path, std::move(data)};
        } catch (const std::exception&) {
            // unreadable: the next picture
        }
    }
    return std::nullopt;
}

} // namespace qel
