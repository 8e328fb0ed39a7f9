#pragma once
// The curated catalogue of places where official pictures of plug-ins can be found, turned into
// an ordered list for one plug-in. Nothing is fetched here: every entry comes from constants, the
// plug-in and its research name.

#include "PluginCore/Artwork/ArtworkSource.h"
#include "PluginCore/Model/Plugin.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qel {

struct ArtworkSources {
    struct Publisher {
        std::string key; // a maker key as ManufacturerSources::canonicalKey gives it
        std::string name;
        ArtworkSource source;
    };

    static constexpr std::string_view checkedOn = "2026-11-20";
    static const std::string usageNote;

    // The makers' press and image pages, in catalogue order.
    static const std::vector<Publisher>& publishers();

    // A verified official picture of the plug-in: its page and the image itself.
    static std::optional<std::pair<URL, URL>> checkedProductArtwork(const Plugin& plugin);
    // The sources for the plug-in, best first, each address once. `website` is the product page the
    // user assigned; one that is no public https address is left out.
    static std::vector<ArtworkSource> references(const Plugin& plugin, std::string_view website);
    // Three prepared web searches; sent only when the user opens one.
    static std::vector<ArtworkSource> searches(const Plugin& plugin);
};

} // namespace qel
