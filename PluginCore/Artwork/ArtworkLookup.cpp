#include "PluginCore/Artwork/ArtworkLookup.h"

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Research/ProductHints.h"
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

bool isPrefixSeparator(UChar32 c) {
    return c == '_' || c == '-' || c == ':' || u_isUWhiteSpace(c);
}

// White space, line breaks, "_", "-" and ":" removed at both ends.
std::string trimmedSeparators(std::string s) {
    while (true) {
        std::string t = text::trimmed(s);
        auto first = t.find_first_not_of("_-:");
        if (first == std::string::npos) {
            t.clear();
        } else {
            t.erase(t.find_last_not_of("_-:") + 1);
            t.erase(0, first);
        }
        if (t == s)
            return t;
        s = std::move(t);
    }
}

// The base from the first cut after which a separator follows the maker's name in any spelling
// ("Acme: Verb" -> "Verb"); "AcmeVerb" and a bare "Acme" stay whole.
std::string withoutMakerPrefix(const std::string& base, std::string_view prefix) {
    const std::string key = Plugin::normalized(prefix);
    if (key.empty() || base.empty())
        return base;
    const auto length = static_cast<int32_t>(base.size());
    int32_t i = 0;
    UChar32 c;
    U8_NEXT(base.data(), i, length, c); // the text before the cut is never empty
    while (i < length) {
        const int32_t cut = i;
        U8_NEXT(base.data(), i, length, c);
        if (isPrefixSeparator(c) &&
            Plugin::normalized(std::string_view(base).substr(0, static_cast<std::size_t>(cut))) == key)
            return trimmedSeparators(base.substr(static_cast<std::size_t>(cut)));
    }
    return base;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += separator;
        out += parts[i];
    }
    return out;
}

std::string siteKeyOf(const URL& url) {
    return ManufacturerSources::siteKey(url.host.value_or(""));
}

std::string decodedPath(const URL& url) {
    return text::percentDecoded(url.path).value_or(url.path);
}

} // namespace

Memo& ArtworkLookup::researchNames() {
    static Memo* memo = new Memo(20000); // lives for the whole process
    return *memo;
}

const std::map<std::string, std::string>& ArtworkLookup::wavesNames() {
    static const std::map<std::string, std::string> table{
        {"c1comp", "C1 Compressor"},
        {"c1compgate", "C1 Compressor"},
        {"c1compsc", "C1 Compressor"},
        {"c1gate", "C1 Compressor"},
        {"f6", "F6 Floating-Band Dynamic EQ"},
        {"f6rta", "F6 Floating-Band Dynamic EQ"},
        {"hcomp", "H-Comp Hybrid Compressor"},
        {"hdelay", "H-Delay Hybrid Delay"},
        {"heq", "H-EQ Hybrid Equalizer"},
        {"heqlight", "H-EQ Hybrid Equalizer"},
        {"hreverb", "H-Reverb Hybrid Reverb"},
        {"hreverblong", "H-Reverb Hybrid Reverb"},
        {"irl", "IR-L Convolution Reverb"},
        {"irlefficient", "IR-L Convolution Reverb"},
        {"irlfull", "IR-L Convolution Reverb"},
        {"l1limiter", "L1 Ultramaximizer"},
        {"l1ultramaximizer", "L1 Ultramaximizer"},
        {"l2", "L2 Ultramaximizer"},
        {"l2sc", "L2 Ultramaximizer"},
        {"doubler2", "Doubler"},
        {"doubler4", "Doubler"},
        {"q1", "Q10 Equalizer"},
        {"q2", "Q10 Equalizer"},
        {"q3", "Q10 Equalizer"},
        {"q4", "Q10 Equalizer"},
        {"q6", "Q10 Equalizer"},
        {"q8", "Q10 Equalizer"},
        {"q10", "Q10 Equalizer"},
        {"s1imager", "S1 Stereo Imager"},
        {"s1msmatrix", "S1 Stereo Imager"},
        {"s1shuffler", "S1 Stereo Imager"},
        {"supertap2taps", "SuperTap"},
        {"supertap6taps", "SuperTap"},
        {"tunerealtime", "Waves Tune Real-Time"},
        {"cla76", "CLA-76 Compressor / Limiter"},
        {"kramertape", "Kramer Master Tape"},
    };
    return table;
}

std::string ArtworkLookup::researchName(const Plugin& plugin) {
    std::vector<std::string> formats;
    for (auto format : plugin.formats())
        formats.push_back(rawValue(format));
    std::vector<std::string> bundleIDs;
    for (const auto& installation : plugin.installations)
        bundleIDs.push_back(installation.bundleID);
    const std::string key = plugin.manufacturer + "\x1F" + plugin.name + "\x1F" + joined(formats, ",") +
                            "\x1F" + joined(bundleIDs, ",");
    return researchNames().value(key, [&] { return computeResearchName(plugin); });
}

std::string ArtworkLookup::computeResearchName(const Plugin& plugin) {
    std::string base;
    if (auto variant = ChannelVariants::parse(plugin))
        base = variant->product;
    else
        base = PluginGrouping::productName(plugin);

    if (auto family = ProductHints::familyName(plugin))
        return *family;

    const std::string makerKey = ManufacturerSources::canonicalKey(plugin.manufacturer);
    if (makerKey == "hofa" && base.starts_with("SYS "))
        return "SYSTEM " + base.substr(4);
    if (makerKey == "airmusictech") {
        static const Regex airPrefix("^AIR(?=[A-Z\\s_-])[\\s_-]*");
        base = airPrefix.replaceAll(base, "");
    }
    if (makerKey == "bluecataudio") {
        const std::string k = Plugin::normalized(base);
        if (k == "bcfreqanalyst2")
            return "FreqAnalyst";
        if (k == "bcchorus4" || k == "bcchorus4m" || k == "bluecatschorus4" || k == "bluecatschorus4m")
            return "Chorus 4";
    }
    // Waves' own name only: the alias table would also take in other spellings.
    if (Plugin::normalized(plugin.manufacturer) == "waves") {
        static const Regex wavesChannels("(?i)\\s*\\((?:m|s|m->s)\\)$");
        static const Regex wavesChannelCount("\\s*\\(\\d+->\\d+\\)$");
        base = wavesChannels.replaceAll(base, "");
        const std::string k = Plugin::normalized(base);
        if (k == "api550a" || k == "api550b")
            return "API 550";
        if (k == "gtramp" || k == "gtramp2cab")
            return "GTR3 Amps";
        if (k.starts_with("gtrstomp"))
            return "GTR3 Stomps";
        if (k == "gtrtoolrack")
            return "GTR3 ToolRack";
        if (k == "gtrtuner")
            return "GTR3 Tuner";
        base = wavesChannelCount.replaceAll(base, "");
        const auto& names = wavesNames();
        if (auto it = names.find(Plugin::normalized(base)); it != names.end())
            return it->second;
    }

    std::array<std::string, 2> prefixes{ManufacturerSources::canonicalName(plugin.manufacturer),
                                        plugin.manufacturer};
    std::stable_sort(prefixes.begin(), prefixes.end(), [](const std::string& a, const std::string& b) {
        return text::graphemeCount(a) > text::graphemeCount(b);
    });
    for (const auto& prefix : prefixes)
        base = withoutMakerPrefix(base, prefix);

    static const Regex channelSuffix(
        "(?i)\\s*(?:\\((?:mono|stereo|mono[ -]*(?:to|->)[ -]*stereo)\\)|\\s+(?:mono|stereo|m->s))$");
    static const Regex camelCase("([a-z])([A-Z])");
    static const Regex trailingNumber("([a-zA-Z])([0-9]+)$");
    base = channelSuffix.replaceAll(base, "");
    base = camelCase.replaceAll(base, "$1 $2");
    base = trailingNumber.replaceAll(base, "$1 $2");
    return text::trimmed(base);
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
