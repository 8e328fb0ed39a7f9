#pragma once
// The first usable interface picture that a plug-in ships inside its own bundles.

#include "Orrelin/Store/LocalArtworkData.h"
#include "PluginCore/Model/Plugin.h"

#include <optional>
#include <stop_token>

namespace qel {

struct BundleArtwork {
    // Each snapshot file is read to at most 5,000,001 bytes without following a link, so the
    // usability check sees one that is too large. Absent when none is usable or once `stop` is
    // requested. Any thread; never throws.
    static std::optional<LocalArtworkData> readLocalArtwork(const Plugin& plugin, std::stop_token stop = {});
};

} // namespace qel
