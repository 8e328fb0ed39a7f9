#pragma once
// The product cards of AIR Music Technology's two effect-collection pages: a title paragraph, a
// description paragraph and the product picture inside nested blocks, with no product markup.

#include "PluginCore/Support/URL.h"
#include "PluginCore/Web/WebProduct.h"

#include <string_view>
#include <vector>

namespace qel {

struct AIRProductCards {
    static constexpr const char* siteHost = "www.airmusictech.com";
    static constexpr const char* imageHost = "cdn.builder.io";

    // At most one product: the card titled with the expected name; nothing for any other page.
    static std::vector<WebProduct> products(std::string_view html, const URL& source,
                                            std::string_view expectedName);
};

} // namespace qel
