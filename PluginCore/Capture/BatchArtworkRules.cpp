#include "PluginCore/Capture/BatchArtworkRules.h"

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Support/URL.h"

#include <array>
#include <optional>

namespace qel::batchartwork {

namespace {

bool isWebAddress(const std::optional<std::string>& text) {
    if (!text)
        return false;
    const auto url = URL::parse(*text);
    if (!url || url->scheme.empty())
        return false;
    const std::string scheme = text::asciiLowercased(url->scheme);
    return scheme == "https" || scheme == "http";
}

bool isWeb(const std::optional<std::string>& source, const std::optional<std::string>& page) {
    if (source && *source == "Bildtransfer")
        return false;
    return isWebAddress(source) || isWebAddress(page);
}

} // namespace

bool isWebCover(const PluginDetails& details) {
    return isWeb(details.imageSource, details.imagePageSource);
}

bool isWebPicture(const PluginImage& image) {
    return isWeb(image.source, image.page);
}

std::string artworkProductKey(const Plugin& plugin) {
    if (plugin.manufacturer.empty() || plugin.manufacturer == "Unbekannter Hersteller")
        return plugin.id;
    if (const auto family = ProductHints::familyName(plugin))
        return ManufacturerSources::canonicalKey(plugin.manufacturer) +
               ":family:" + Plugin::normalized(*family);
    return ChannelVariants::artworkKey(plugin);
}

std::string automaticSourcePrefix(PluginFormat format) {
    return std::string(automaticSourceStart) + rawValue(format) + "-Interface-Aufnahme";
}

std::string automaticSource(PluginFormat format, const std::string& when) {
    return automaticSourcePrefix(format) + " · " + when;
}

bool namesLicence(std::string_view message) {
    static constexpr std::array<std::string_view, 7> words{"lizenz",   "anmeld", "aktivier", "license",
                                                           "authoriz", "login",  "sign in"};
    const std::string lower = text::lowercased(message);
    for (const auto word : words)
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}

} // namespace qel::batchartwork
