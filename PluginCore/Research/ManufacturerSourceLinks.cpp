/*
 * Turns the anchors of a fetched page into short lists of absolute addresses under three rules:
 * catalogue pages, pages of a named product, and pages around a product. Each rule resolves an
 * href against the page's own address first and filters afterwards by path words, key matches or
 * score, because the site test and the duplicate sets need the absolute form. The rules keep no
 * state between calls beyond compiled patterns and word lists, so they can run in any order.
 */
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Web/HTMLMedia.h"
#include "PluginCore/Web/ProductPage.h"
#include "PluginCore/Web/WavesPublishedProducts.h"

#include <algorithm>
#include <set>

namespace qel {

namespace {

// Limit handed to the regex scans of productLinks and relatedProductLinks; catalogueLinks walks
// its tags without it.
constexpr std::size_t anchorLimit = 3000;

bool containsAny(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return text::contains(text, w); });
}

bool isOneOf(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return text == w; });
}

// The href of the tag resolved against the page, as long as it is public; the resolved form, not
// the checked copy, is what the rules hand out.
std::optional<URL> publicLink(const std::map<std::string, std::string>& attrs, const URL& source) {
    auto href = attrs.find("href");
    if (href == attrs.end())
        return std::nullopt;
    auto url = source.resolve(href->second);
    if (!url || !ProductPage::publicURL(url->text))
        return std::nullopt;
    return url;
}

bool languageSwitch(const std::map<std::string, std::string>& attrs) {
    // The attribute's presence is enough, whatever its value. The class test below is a substring
    // test, so "nav-language-link" counts too.
    if (attrs.contains("hreflang"))
        return true;
    auto cls = attrs.find("class");
    return cls != attrs.end() && text::contains(cls->second, "language-link");
}

// The target of one anchor element that a link rule may follow: no language switch, public, on
// the page's site, without a fragment.
std::optional<URL> sameSiteTarget(std::string_view element, const URL& source) {
    const auto attrs = HTMLMedia::attributes(element);
    if (languageSwitch(attrs))
        return std::nullopt;
    auto url = publicLink(attrs, source);
    // An address with a fragment points into a page, so the link is dropped rather than shortened
    // to the plain address.
    if (!url || !ManufacturerSources::sameSite(*url, source) || url->fragment)
        return std::nullopt;
    return url;
}

// "Delay 3.5" becomes "Delay", while "Delay3" stays whole because the pattern needs white space
// before the digits.
std::string trailingVersionRemoved(std::string_view name) {
    static const Regex trailingVersion("\\s+\\d+(?:\\.\\d+)*$");
    return trailingVersion.replaceAll(name, "");
}

} // namespace

std::vector<URL> ManufacturerSources::catalogueLinks(std::string_view html, const URL& source) {
    static const std::initializer_list<std::string_view> words = {
        "products", "plugins", "plug-ins", "software", "collections", "effects", "instruments", "shop"};
    std::vector<URL> links;
    std::set<std::string> seen;
    for (const auto& tag : HTMLMedia::tags("a", html)) {
        auto url = publicLink(HTMLMedia::attributes(tag), source);
        if (!url || !sameSite(*url, source) || url->fragment)
            continue;
        const std::string path = text::lowercased(url->path);
        // Words match anywhere in the path and an excluded word wins: "/products/download"
        // contains "products" but is left out.
        if (!containsAny(path, words) ||
            containsAny(path, {"login", "cart", "download", "support", "/my-", "/account", "personal"}))
            continue;
        if (seen.insert(url->text).second)
            links.push_back(std::move(*url));
    }
    // Puts "/plugins" ahead of "/plugins/reverb", since only the former ends in a catalogue word.
    // The sort is stable, so page order decides within both groups.
    std::stable_sort(links.begin(), links.end(), [&](const URL& a, const URL& b) {
        const auto exact = [&](const URL& u) {
            return isOneOf(text::lowercased(u.lastPathComponent()), words);
        };
        return exact(a) && !exact(b);
    });
    // Cutting after the sort keeps an exact catalogue page that stands late in the page.
    if (links.size() > 3)
        links.resize(3);
    return links;
}

std::vector<URL> ManufacturerSources::productLinks(std::string_view html, const URL& source,
                                                   std::string_view productName) {
    static const Regex anchor("(?is)<a\\b([^>]*)>(.*?)</a\\s*>");
    static const Regex tag("<[^>]+>");
    struct Candidate {
        URL url;
        int score;
    };
    std::vector<Candidate> candidates;
    // 110 lies above the highest value score can return, so these links lead the sorted list. They
    // also skip the extension and score tests below.
    for (auto& url : WavesPublishedProducts::links(html, source, productName))
        candidates.push_back({std::move(url), 110});
    for (const auto& match : anchor.scan(html, anchorLimit)) {
        auto url = sameSiteTarget(match.text(), source);
        if (!url)
            continue;
        // Must come before scoring: a file such as "/img/delay.png" has the product name in its
        // path and would score 100.
        if (isOneOf(url->pathExtension(), {"png", "jpg", "webp", "pdf", "zip", "dmg"}))
            continue;
        // Tags are removed before entities are decoded, so an encoded "&lt;" in the label stays
        // text and is not taken for markup.
        const std::string label = text::trimmed(HTMLMedia::decode(tag.replaceAll(*match.group(2), "")));
        const int value = score(url->path, label, productName);
        // 88 is the lowest value above 0 that score gives, so this keeps whatever score accepts.
        if (value >= 88)
            candidates.push_back({std::move(*url), value});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    std::vector<URL> links;
    std::set<std::string> seen;
    // As the list is already sorted, the first copy of an address is its best-scored one and later
    // copies are dropped.
    for (auto& candidate : candidates)
        if (seen.insert(candidate.url.text).second)
            links.push_back(std::move(candidate.url));
    return links;
}

std::vector<URL> ManufacturerSources::relatedProductLinks(std::string_view html, const URL& source,
                                                          std::string_view productName) {
    static const Regex anchor("(?is)<a\\b[^>]*>.*?</a\\s*>");
    // The key without the version lets "Delay 3" find "/shop/delay"; the full key serves the
    // stricter shop rule below.
    const std::string nameKey = Plugin::normalized(trailingVersionRemoved(productName));
    const std::string fullKey = Plugin::normalized(productName);
    std::vector<URL> links;
    // Starting with the page's own address keeps the page from listing itself.
    std::set<std::string> seen{source.text};
    for (const auto& match : anchor.scan(html, anchorLimit)) {
        auto url = sameSiteTarget(match.text(), source);
        if (!url)
            continue;
        if (isOneOf(url->pathExtension(),
                    {"zip", "dmg", "pkg", "pdf", "jpg", "jpeg", "png", "webp", "avif", "svg"}))
            continue;
        // The text searched is the path plus the whole element, attributes and label included. A
        // link labelled "Buy" can therefore qualify by its label, and a class such as
        // "add-to-cart" excludes one.
        const std::string test = text::lowercased(url->path + " " + match.text());
        if (containsAny(test, {"checkout", "cart", "login", "register", "free-trial", "upgrade", "bundle"}))
            continue;
        if (ProductPage::conflictsWithEdition(url->path, productName))
            continue;
        const std::string pathKey = Plugin::normalized(url->path);
        // The topic word may stand in the path or the element, but the name must be in the path:
        // for "Delay 3", "/delay/pricing" passes. The empty-key test matters because an empty text
        // is contained in every path.
        const bool related = containsAny(test, {"gallery", "screenshots", "product", "shop", "pricing", "buy",
                                                "online-guide"}) &&
                             !nameKey.empty() && text::contains(pathKey, nameKey);
        // A bare "/shop" names no product, so it counts only when the page it was found on has the
        // full name, version included, in its own path.
        const bool shop = url->path == "/shop" && !fullKey.empty() &&
                          text::contains(Plugin::normalized(source.path), fullKey);
        if (!related && !shop)
            continue;
        if (seen.insert(url->text).second)
            links.push_back(std::move(*url));
        if (links.size() == 3)
            break;
    }
    return links;
}

} // namespace qel
