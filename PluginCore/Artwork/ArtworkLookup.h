#pragma once
// Which name a plug-in is searched for on the web, and which of the product pictures that page
// research found show this plug-in, best first. Pure, apart from the memo of research names.

#include "PluginCore/Model/Memo.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Web/WebProduct.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qel {

struct ArtworkLookup {
    // The product name without maker prefixes, channel suffixes and format noise, with fixed
    // names for some makers' products. Remembered per maker, name, formats and bundle ids.
    static std::string researchName(const Plugin& plugin);

    // The products whose pictures may show the plug-in, each picture once, best first.
    static std::vector<WebProduct> candidates(const std::vector<WebProduct>& products, const Plugin& plugin);
    // The ranked current pictures, then every predecessor picture as given.
    static std::vector<WebProduct> displayCandidates(const std::vector<WebProduct>& products,
                                                     const Plugin& plugin);

    // "Pro-Q 2" for "Pro-Q 3": the research name with its final number (2 to 20) one lower.
    // Never for Logic's own plug-ins.
    static std::optional<std::string> previousVersionName(const Plugin& plugin);
    // Official pictures of the predecessor from the maker's own site, as new products.
    static std::vector<WebProduct> previousVersionArtwork(const std::vector<WebProduct>& products,
                                                          const Plugin& plugin);

    // Research names by maker, name, formats and bundle ids, joined by U+001F.
    static Memo& researchNames();
    // Waves' product keys -> the name under which Waves sells the product.
    static const std::map<std::string, std::string>& wavesNames();
};

} // namespace qel
