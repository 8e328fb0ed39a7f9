#pragma once
// Product pages on the web: which addresses the system may treat as public pages, and whether a
// name, title or picture found there names the product the user owns.

#include "PluginCore/Support/URL.h"
#include "PluginCore/Web/WebAccess.h"
#include "PluginCore/Web/WebProduct.h"

#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qel {

struct ProductPage {
    // The text, trimmed, as an https address on a public-looking host: no user or password, a
    // host with a dot that is neither ".local"/".localhost" nor a bare IPv4 or IPv6 address.
    // Absent for anything else. The address keeps its host as written.
    static std::optional<URL> publicURL(std::string_view text);

    // The same-site test: hosts equal once lower-cased and stripped of one leading "www.".
    static bool sameSite(const URL& a, const URL& b);

    // Fetching. Every request is one GET with the fixed identity, no cookies, no credentials,
    // redirects only to public https addresses (plain http upgraded on the same site), 25 seconds
    // without data at most, and at most `sizeCap` bytes of body. Throws PageError, TransferError,
    // or platform::Cancelled when `stop` is requested.
    static constexpr std::size_t sizeCap = 5'000'000;
    // The host of the online Logic Pro user guide; its pages are asked for in English.
    static constexpr const char* logicGuideHost = "support.apple.com";

    struct Response {
        std::string data;
        std::string mime; // without parameters
        URL url;          // where the response finally came from
    };
    static Response request(const URL& url, bool image, bool allowXML, bool allowScript,
                            const WebAccess& access = {}, std::stop_token stop = {});
    // A document such as a maker's PDF guide: its type must contain `mimePart`, and the body is
    // refused (PageError tooLarge) as soon as it passes `cap` bytes, while it streams.
    static Response requestDocument(const URL& url, std::string_view mimePart, std::size_t cap,
                                    const WebAccess& access = {}, std::stop_token stop = {});
    // `request` without XML or scripts; the final address is dropped.
    static std::pair<std::string, std::string>
    download(const URL& url, bool image, const WebAccess& access = {}, std::stop_token stop = {});
    // Where a redirect may lead: the address itself when it is public https, its https form when it
    // is plain http on the origin's site, else nowhere.
    static std::optional<URL> secureRedirectURL(const URL& proposed, const std::optional<URL>& origin);

    // Page parsing: pure, never failing; an unreadable page gives nothing.

    // Fetches one page and parses it; never empty (throws PageError noProduct instead). The body
    // must be UTF-8 (else PageError response).
    static std::vector<WebProduct> fetch(std::string_view address,
                                         const std::optional<std::string>& expectedName,
                                         const WebAccess& access = {}, std::stop_token stop = {});
    static std::vector<WebProduct> parse(std::string_view html, const URL& source,
                                         const std::optional<std::string>& expectedName);
    // The page's meta tags: lower-cased property, name or itemprop -> content; later tags win.
    static std::map<std::string, std::string> metadata(std::string_view html);
    // Group 1 of the first match, unchanged; absent when the pattern does not compile, nothing
    // matches or the group took no part.
    static std::optional<std::string> firstMatch(std::string_view pattern, std::string_view text);
    // The priced products of the page's catalogue articles; empty without an expected name.
    static std::vector<WebProduct> cataloguePrices(std::string_view html, const URL& source,
                                                   const std::optional<std::string>& expectedName);
    // A cleaned paragraph of plain text that names the product.
    static std::optional<std::string> namedProductParagraph(std::string_view html, std::string_view name);
    // The text says in plain words that the product is free (and not only a free trial).
    static bool isExplicitlyFree(std::string_view text);
    // The page's pictures of the named product, best first, each picture once.
    static std::vector<std::string> rankedImages(std::string_view html, const URL& source,
                                                 std::string_view name);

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
