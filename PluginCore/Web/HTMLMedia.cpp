#include "PluginCore/Web/HTMLMedia.h"

#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Web/ProductPage.h"

#include <optional>
#include <string_view>

namespace qel {

namespace {

// The value of the first query item with exactly this name; absent when there is none or it
// has no "=".
std::optional<std::string> queryValue(const URL& url, std::string_view name) {
    if (!url.query)
        return std::nullopt;
    std::string_view query = *url.query;
    while (true) {
        auto amp = query.find('&');
        std::string_view item = query.substr(0, amp);
        auto eq = item.find('=');
        std::string_view itemName = item.substr(0, eq);
        if (text::percentDecoded(itemName).value_or(std::string(itemName)) == name) {
            if (eq == std::string_view::npos)
                return std::nullopt;
            std::string_view value = item.substr(eq + 1);
            return text::percentDecoded(value);
        }
        if (amp == std::string_view::npos)
            return std::nullopt;
        query.remove_prefix(amp + 1);
    }
}

} // namespace

std::string HTMLMedia::imageIdentity(const URL& image) {
    // An image proxy names the real picture in its query; the inner address is strictly shorter,
    // so this ends.
    if (auto inner = queryValue(image, "url")) {
        if (auto parsed = URL::parse(*inner)) {
            if (auto publicInner = ProductPage::publicURL(parsed->text))
                return imageIdentity(*publicInner);
        }
    }
    const std::string host = image.host.value_or("");
    const std::string path = text::percentDecoded(image.path).value_or(image.path);
    if (auto at = path.find("/public/"); at != std::string::npos)
        return host + path.substr(at);
    static const Regex sizeMarker("-(?:xl|l|m|s)-min\\.");
    return host + sizeMarker.replaceAll(path, "-min.");
}

} // namespace qel
