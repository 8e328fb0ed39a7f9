#include "PluginCore/Web/ProductPage.h"

#include "PluginCore/Support/Text.h"

namespace qel {

std::optional<URL> ProductPage::publicURL(std::string_view input) {
    auto url = URL::parse(text::trimmed(input));
    if (!url || text::asciiLowercased(url->scheme) != "https") return std::nullopt;
    if (url->user || url->password || !url->host) return std::nullopt;
    std::string host = text::asciiLowercased(*url->host);
    // "localhost." names the same host as "localhost": a trailing dot would slip past the rules below.
    if (text::endsWith(host, ".")) return std::nullopt;
    if (!text::contains(host, ".") || text::endsWith(host, ".local") || text::endsWith(host, ".localhost") ||
        text::contains(host, ":"))
        return std::nullopt;
    if (host.find_first_not_of("0123456789.") == std::string::npos) return std::nullopt;
    return url;
}

}  // namespace qel
