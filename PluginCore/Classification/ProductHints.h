#pragma once
// The built-in product knowledge of the web research (pages, category and remark for a few known
// products), and the one place where a plug-in's category names for display and search are derived:
// the user's choice, fixed rules for known products, Pro Tools, the hints, the scanner and names.
// Fixed tables built once; every operation is pure and may run on any thread.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginCategory.h"
#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Support/URL.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct ProductHint {
    std::vector<std::string> names;    // as installed plug-ins carry them; compared normalised
    std::optional<std::string> vendor; // absent: fits plug-ins of any maker
    std::string website;               // the maker's page for the product
    std::string updates;               // the maker's page for downloads or updates
    std::string category;              // a stored category name
    std::optional<std::string> note;   // a remark on the public price or the product's identity

    bool operator==(const ProductHint&) const = default;
};

// What a product checked by hand really does, with the page that says so.
struct VerifiedFunctionProfile {
    std::vector<PluginCategory> functions;
    std::string summary;
    URL source;

    bool operator==(const VerifiedFunctionProfile&) const = default;
};

struct ProductHints {
    // The hint table; when several rows fit a plug-in, the first one wins.
    static const std::vector<ProductHint>& all();
    // The fifteen stored category names in category order.
    static const std::vector<std::string>& categories();

    // Looked up by the plug-in's name and by its research name, then checked against the maker.
    static std::optional<ProductHint> hint(const Plugin& plugin);
    // The same with the research name already at hand.
    static std::optional<ProductHint> hint(const Plugin& plugin, std::string_view researchName);

    // The functions fixed rules know for a product; empty when no rule applies.
    static std::vector<PluginCategory> knownFunctions(const Plugin& plugin);
    static std::vector<PluginCategory> knownFunctions(const Plugin& plugin, std::string_view researchName);

    // The plug-in's stored category names in order of precedence; never empty.
    static std::vector<std::string> categories(const Plugin& plugin, const PluginDetails& details);
    static std::vector<std::string> categories(const Plugin& plugin, const PluginDetails& details,
                                               std::string_view researchName);
    // The first of categories(plugin, details).
    static std::string category(const Plugin& plugin, const PluginDetails& details);

    static std::optional<VerifiedFunctionProfile> verifiedFunctionProfile(const Plugin& plugin);
    static std::optional<VerifiedFunctionProfile> verifiedFunctionProfile(const Plugin& plugin,
                                                                          std::string_view researchName);

    // The name shared by every member of a known product family ("Celestial").
    static std::optional<std::string> familyName(const Plugin& plugin);

    // A web search for the plug-in's official page.
    static URL searchURL(const Plugin& plugin);
};

} // namespace qel
