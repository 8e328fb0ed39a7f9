#pragma once
// The catalogue that Waves' pages carry as JSON inside a "list-data" or "efs-data" block.

#include "PluginCore/Support/URL.h"
#include "PluginCore/Web/WebProduct.h"

#include <string_view>
#include <vector>

namespace qel {

struct WavesPublishedProducts {
    static constexpr const char* siteHost = "www.waves.com";
    static constexpr const char* mediaHost = "waves.imgix.net";

    // Every catalogue entry of the expected product, in catalogue order; nothing for another site.
    static std::vector<WebProduct> products(std::string_view html, const URL& source,
                                            std::string_view expectedName);
    // The entries' product pages, as public addresses.
    static std::vector<URL> links(std::string_view html, const URL& source, std::string_view productName);
};

} // namespace qel
