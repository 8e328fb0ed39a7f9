#pragma once
// What the system knows about plug-in makers: one key per maker, display spellings, the makers'
// web sites and the score of a link for a product. Pure functions over fixed tables. The tables hold
// plain absolute address texts; the operations on a plug-in hand out checked public addresses.

#include "PluginCore/Support/URL.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct Plugin;

struct ManufacturerSources {
    // Normalised alias -> built-in maker key. Applied in one step: a target is never looked up again.
    static const std::map<std::string, std::string, std::less<>>& aliases();
    // Built-in maker key -> the maker's web address.
    static const std::map<std::string, std::string, std::less<>>& sites();
    // Built-in maker key -> display spelling.
    static const std::map<std::string, std::string, std::less<>>& displayNames();

    // The normalised maker name, or its alias target; empty when the name has no letters or digits.
    static std::string canonicalKey(std::string_view manufacturer);
    // The fixed spelling of the maker's key, else the name exactly as passed.
    static std::string canonicalName(std::string_view manufacturer);
    // The key and every alias that maps to it, in ascending order; empty for an empty key.
    static std::vector<std::string> equivalentKeys(std::string_view manufacturer);

    // The site-table address for a built-in maker key.
    static std::optional<std::string> site(std::string_view key);
    // The site-table page of the plug-in's maker when it passes the public-address check, else
    // metadataURL.
    static std::optional<URL> homepage(const Plugin& plugin);
    // The maker web site of the plug-in's own metadata, "http" raised to "https", as a public
    // address; absent without one, when it does not parse or has no scheme.
    static std::optional<URL> metadataURL(const Plugin& plugin);

    // True only when both makers have a site entry and the two entries lie on different sites.
    static bool explicitlyDifferentManufacturers(std::string_view a, std::string_view b);
    // Extra pages that list a known collection's plug-ins (AIR Music Technology only).
    static std::vector<std::string> componentSources(const Plugin& plugin);

    // The host compared by the same-site test: lower case, one leading "www." dropped.
    static std::string siteKey(std::string_view host);
    // The same-site test over the hosts of two addresses (an absent host is the empty text).
    static bool sameSiteHosts(std::string_view hostA, std::string_view hostB);
    static bool sameSite(const URL& a, const URL& b);

    // Relevance of a link for a product: 0, 88, 90, 95 or 100. `urlPath` is the link's path as
    // written in the address (percent-encoded).
    static int score(std::string_view urlPath, std::string_view label, std::string_view productName);

    // Link rules over a page's anchors; every address they return is public and resolved against
    // `source`.

    // Up to 3 same-site catalogue pages ("/plugins", "/products", ...), exact catalogue names first.
    static std::vector<URL> catalogueLinks(std::string_view html, const URL& source);
    // The maker listing links, then the same-site links that name the product, best first.
    static std::vector<URL> productLinks(std::string_view html, const URL& source,
                                         std::string_view productName);
    // Up to 3 same-site pages about the product (gallery, pricing, shop, guide), in page order.
    static std::vector<URL> relatedProductLinks(std::string_view html, const URL& source,
                                                std::string_view productName);
};

} // namespace qel
