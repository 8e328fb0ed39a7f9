#include "PluginCore/Artwork/ArtworkLookup.h"

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Classification/ResearchNames.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Web/HTMLMedia.h"
#include "PluginCore/Web/ProductPage.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unordered_set>

namespace qel {

namespace {

// Hosts of the makers whose pictures get extra rules.
constexpr std::string_view blueCatHost = "www.bluecataudio.com";
constexpr std::string_view appleSupportHost = "support.apple.com";
constexpr std::array<std::string_view, 3> appleDocumentationHosts{"help.apple.com", "support.apple.com",
                                                                  "cdsassets.apple.com"};

bool containsAny(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return text::contains(text, w); });
}

bool hasLogic(const Plugin& plugin) {
    auto formats = plugin.formats();
    return std::find(formats.begin(), formats.end(), PluginFormat::logic) != formats.end();
}

std::string siteKeyOf(const URL& url) {
    return ManufacturerSources::siteKey(url.host.value_or(""));
}

std::string decodedPath(const URL& url) {
    return text::percentDecoded(url.path).value_or(url.path);
}

} // namespace

Memo& ArtworkLookup::researchNames() {
    return ResearchNames::memo();
}

const std::map<std::string, std::string>& ArtworkLookup::wavesNames() {
    return ResearchNames::wavesNames();
}

std::string ArtworkLookup::researchName(const Plugin& plugin) {
    return ResearchNames::of(plugin);
}

std::vector<WebProduct> ArtworkLookup::candidates(const std::vector<WebProduct>& products,
                                                  const Plugin& plugin) {
    const std::string research = researchName(plugin);
    const bool logic = hasLogic(plugin);
    static const Regex trailingVersion("\\s+\\d+(?:\\.\\d+)*$");
    const std::string wanted =
        Plugin::normalized(logic ? research : trailingVersion.replaceAll(research, ""));
    if (text::graphemeCount(wanted) < 3)
        return {};

    const std::string makerKey = ManufacturerSources::canonicalKey(plugin.manufacturer);
    const std::string researchKey = Plugin::normalized(research);
    const bool freqAnalyst = makerKey == "bluecataudio" && researchKey == "freqanalyst";
    const bool chorus4 = makerKey == "bluecataudio" && researchKey == "chorus4";
    const std::string pluginKey = Plugin::normalized(plugin.name);
    std::optional<std::optional<URL>> homepage; // looked up once, when first needed

    auto plausible = [&](const WebProduct& product, const URL& image, const URL& page,
                         const std::string& lowered) {
        if (text::contains(Plugin::normalized(lowered), wanted))
            return true;
        if (ManufacturerSources::score(page.path, "", research) >= 88 &&
            ProductPage::summaryMatches(product.name, research))
            return true;
        if (logic && text::asciiLowercased(page.host.value_or("")) == appleSupportHost &&
            text::contains(page.path, "/guide/logicpro/")) {
            const std::string imageHost = text::asciiLowercased(image.host.value_or(""));
            const bool documentation =
                std::find(appleDocumentationHosts.begin(), appleDocumentationHosts.end(), imageHost) !=
                appleDocumentationHosts.end();
            if (documentation && product.verifiedImageProduct &&
                Plugin::normalized(*product.verifiedImageProduct) == pluginKey)
                return true;
        }
        if (!homepage)
            homepage = ManufacturerSources::homepage(plugin);
        return *homepage && siteKeyOf(**homepage) == siteKeyOf(page) && product.verifiedImageProduct &&
               Plugin::normalized(*product.verifiedImageProduct) == researchKey;
    };

    std::unordered_set<std::string> identities;
    std::vector<std::pair<int, const WebProduct*>> accepted;
    for (const auto& product : products) {
        if (!product.imageURL)
            continue;
        auto image = ProductPage::publicURL(*product.imageURL);
        auto page = ProductPage::publicURL(product.source);
        if (!image || !page)
            continue;
        const std::string lowered = text::lowercased(text::percentDecoded(image->text).value_or(image->text));
        if (containsAny(lowered, {"logo", "avatar", "testimonial", "icon", "banner-ad", "placeholder"}))
            continue;
        if (ProductPage::conflictsWithEdition(lowered, research) ||
            ProductPage::conflictsWithVersion(research, *image))
            continue;
        if (freqAnalyst && containsAny(lowered, {"/product_freqanalystpro/", "/product_freqanalystmulti/"}))
            continue;
        if (chorus4 &&
            (!ManufacturerSources::sameSiteHosts(image->host.value_or(""), blueCatHost) ||
             !text::lowercased(image->path).starts_with("/vault/products/product_chorus/screenshots/")))
            continue;
        if (!plausible(product, *image, *page, lowered))
            continue;
        // The first accepted product with a picture wins, even over a heavier later one.
        if (!identities.insert(HTMLMedia::imageIdentity(*image)).second)
            continue;

        const std::string raw = text::lowercased(*product.imageURL);
        int weight = Plugin::normalized(product.name) == researchKey ? 25 : 0;
        if (containsAny(raw, {"screenshot", "snapshot", "/gui/", "interface"}))
            weight += 80;
        if (containsAny(raw, {"/600/", "/1200/"}))
            weight += 30;
        if (containsAny(raw, {"/hero/", "banner"}))
            weight -= 80;
        accepted.emplace_back(weight, &product);
    }
    std::stable_sort(accepted.begin(), accepted.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<WebProduct> out;
    out.reserve(accepted.size());
    for (const auto& [weight, product] : accepted)
        out.push_back(*product);
    return out;
}

std::vector<WebProduct> ArtworkLookup::displayCandidates(const std::vector<WebProduct>& products,
                                                         const Plugin& plugin) {
    std::vector<WebProduct> current;
    std::vector<WebProduct> previous;
    for (const auto& product : products)
        (product.isPreviousVersionArtwork ? previous : current).push_back(product);
    std::vector<WebProduct> out = candidates(current, plugin);
    out.insert(out.end(), previous.begin(), previous.end());
    return out;
}

std::optional<std::string> ArtworkLookup::previousVersionName(const Plugin& plugin) {
    if (hasLogic(plugin))
        return std::nullopt;
    const std::string research = researchName(plugin);
    const auto space = research.rfind(' ');
    if (space == std::string::npos)
        return std::nullopt;
    const std::string tail = research.substr(space + 1);
    if (tail.empty() || tail.size() > 9 || tail.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int number = std::stoi(tail);
    if (number < 2 || number > 20)
        return std::nullopt;
    return research.substr(0, space) + " " + std::to_string(number - 1);
}

std::vector<WebProduct> ArtworkLookup::previousVersionArtwork(const std::vector<WebProduct>& products,
                                                              const Plugin& plugin) {
    auto previous = previousVersionName(plugin);
    if (!previous)
        return {};
    auto homepage = ManufacturerSources::homepage(plugin);
    if (!homepage)
        return {};
    const std::string research = researchName(plugin);
    const std::string previousKey = Plugin::normalized(*previous);
    const std::string makerKey = Plugin::normalized(ManufacturerSources::canonicalName(plugin.manufacturer));
    const std::string homeSite = siteKeyOf(*homepage);

    std::vector<WebProduct> out;
    for (const auto& product : products) {
        const std::string shownName = product.name.substr(0, product.name.find(" · Bildvorschlag"));
        const std::string nameKey = Plugin::normalized(shownName);
        if (nameKey != previousKey && nameKey != makerKey + previousKey)
            continue;
        auto page = ProductPage::publicURL(product.source);
        if (!page || siteKeyOf(*page) != homeSite || !product.imageURL)
            continue;
        auto image = ProductPage::publicURL(*product.imageURL);
        if (!image || siteKeyOf(*image) != homeSite)
            continue;
        const std::string imagePath = decodedPath(*image);
        if (ProductPage::conflictsWithEdition(decodedPath(*page) + " " + imagePath, *previous))
            continue;
        if (ManufacturerSources::score(page->path, "", *previous) < 88)
            continue;
        // The picture names another version than the current one, and that version is the predecessor.
        if (!ProductPage::conflictsWithVersion(research, *image) ||
            ProductPage::conflictsWithVersion(*previous, *image))
            continue;
        if (containsAny(text::lowercased(imagePath), {"logo", "avatar", "icon", "banner", "placeholder"}))
            continue;
        WebProduct found(product.name, std::nullopt, image->text, page->text, std::nullopt, false);
        found.isPreviousVersionArtwork = true;
        out.push_back(std::move(found));
    }
    return out;
}

} // namespace qel
