#pragma once
// Picture files named only inside a product page's script modules: a few same-site scripts are
// read and their quoted paths that name the product are taken as the maker's pictures.

#include "PluginCore/Research/ResearchSession.h"
#include "PluginCore/Web/WebProduct.h"

#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct PublishedWebsiteAssets {
    // At most 4 products named "<name> · Herstellerbild". At most 4 scripts are read; a failed
    // read ends the search with its error; platform::Cancelled when `stop` is requested.
    static std::vector<WebProduct> images(std::string_view html, const URL& source, std::string_view name,
                                          ResearchSession* session, const WebAccess& access = {},
                                          std::stop_token stop = {});
    // The quoted paths of a script that name the product and end in one of `extensions`, resolved
    // (paths starting "assets/" against the page, others against the script), in order, once each.
    static std::vector<URL> references(std::string_view text, const URL& source, const URL& page,
                                       std::string_view name, const std::set<std::string>& extensions,
                                       bool sameSite);
};

} // namespace qel
