#pragma once
// Product pages on the web: which addresses the system may treat as public pages, and whether a
// name, title or picture found there names the product the user owns.

#include "PluginCore/Support/URL.h"

#include <optional>
#include <string_view>

namespace qel {

struct ProductPage {
    // The text, trimmed, as an https address on a public-looking host: no user or password, a
    // host with a dot that is neither ".local"/".localhost" nor a bare IPv4 or IPv6 address.
    // Absent for anything else. The address keeps its host as written.
    static std::optional<URL> publicURL(std::string_view text);

    // The rest compare normalised names (lower case, letters and digits only).

    // The candidate names the expected product, not a longer-numbered version ("Comp 30" for
    // "Comp 3") nor a free, trial, bundle or upgrade offer of it.
    static bool matchesProduct(std::string_view candidate, std::string_view expected);
    // The text names another edition (free, lite, demo, ...) of the expected product.
    static bool conflictsWithEdition(std::string_view candidate, std::string_view expected);
    // The picture's path names the product's stem with another number ("comp-4" for "Comp 3").
    static bool conflictsWithVersion(std::string_view name, const URL& image);
    // The same for a text taken as a local file path.
    static bool conflictsWithVersionInPath(std::string_view name, std::string_view path);
    // A description found under this title may serve the expected product, also when the title
    // leaves out the version number.
    static bool summaryMatches(std::string_view title, std::string_view expected);
};

} // namespace qel
