#pragma once
// Finds a named product's page on a maker's site: links on the start page, then on up to three
// catalogue pages, then in the site's sitemaps, each only when the previous found nothing.

#include "PluginCore/Research/ResearchSession.h"

#include <stop_token>
#include <string_view>
#include <vector>

namespace qel {

struct ProductPageDiscovery {
    // At most 3 addresses, best first. Throws what reading the start page throws, and
    // platform::Cancelled; unreadable catalogue pages and sitemaps are passed over. Pages are read
    // through `session` when given, else directly with `access`.
    static std::vector<URL> discoverProductPages(const URL& homepage, std::string_view productName,
                                                 ResearchSession* session, const WebAccess& access = {},
                                                 std::stop_token stop = {});
};

} // namespace qel
