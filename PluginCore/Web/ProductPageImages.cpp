/*
 * Picks and orders the pictures of a page that show the named product. Each candidate must first
 * be tied to the name by its context or by the page title and address, then pass the exclusions
 * for free editions, logos, other versions and small widths. What is left gets a score from words
 * in its context and path and from its size; sorting comes before duplicate removal, so the best
 * scored address stands for each picture.
 */
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Web/HTMLMedia.h"
#include "PluginCore/Web/ProductPage.h"

#include <algorithm>
#include <set>

namespace qel {

namespace {

bool containsAny(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return text::contains(text, w); });
}

// One-character runs are dropped, so "Comp 3" yields only "comp"; the version is then judged by
// the normalised name and conflictsWithVersion.
std::vector<std::string> nameWords(std::string_view name) {
    static const std::set<std::string, std::less<>> stopWords{"plugin", "audio", "beyerdynamic", "lewitt",
                                                              "the",    "for",   "and",          "with"};
    std::vector<std::string> words;
    for (auto& word : text::alphanumericRuns(text::lowercased(name)))
        if (text::graphemeCount(word) >= 2 && !stopWords.contains(word))
            words.push_back(std::move(word));
    return words;
}

std::size_t matchedWords(std::string_view text, const std::vector<std::string>& words) {
    return static_cast<std::size_t>(std::count_if(
        words.begin(), words.end(), [&](const std::string& w) { return text::contains(text, w); }));
}

} // namespace

std::vector<std::string> ProductPage::rankedImages(std::string_view html, const URL& source,
                                                   std::string_view name) {
    const auto words = nameWords(name);
    // Two matching words suffice for longer names. A name without usable words needs 0, which
    // every text would meet, hence the checks for empty words below.
    const std::size_t needed = std::min<std::size_t>(words.size(), 2);
    const std::string normalizedName = Plugin::normalized(name);

    const auto meta = metadata(html);
    std::string title;
    if (auto it = meta.find("og:title"); it != meta.end())
        title = it->second;
    else if (auto found = firstMatch("(?is)<title[^>]*>([^<]+)</title>", html))
        title = *found;
    const std::string pageText = text::lowercased(title) + " " + text::lowercased(source.path);
    const bool pageMatches = !words.empty() && matchedWords(pageText, words) >= needed;

    static const Regex trailingVersion("\\s+\\d+(?:\\.\\d+)*$");
    const bool nameIsFree = text::contains(text::lowercased(name), "free");
    // "Comp 3" becomes "compfree", which marks pictures of the free edition when the name itself
    // does not ask for it.
    const std::string freeEdition = Plugin::normalized(trailingVersion.replaceAll(name, "")) + "free";

    struct Scored {
        std::string url;
        int score;
    };
    std::vector<Scored> scored;
    for (const auto& candidate : HTMLMedia::imageCandidates(html, source)) {
        const std::string context =
            text::lowercased(text::percentDecoded(candidate.context).value_or(candidate.context));
        const std::size_t matched = matchedWords(context, words);
        const std::string normalizedContext = Plugin::normalized(context);
        const bool nameInContext =
            !normalizedName.empty() && text::contains(normalizedContext, normalizedName);
        const bool screenshot = containsAny(
            context, {"screenshot", "screenhotspot", "screenkalibrierung", "interface", "gui", "plugin-ui"});
        // A picture that does not name the product still enters when the page does and its context
        // speaks of a user interface.
        const bool gate = nameInContext || (!words.empty() && matched >= needed) ||
                          (pageMatches && containsAny(context, {"gui", "interface", "plugin-ui"}));
        if (!gate)
            continue;
        if (!nameIsFree && text::contains(normalizedContext, freeEdition))
            continue;
        if (containsAny(context, {"logo", "avatar", "testimonial", "icon"}) ||
            candidate.url.pathExtension() == "svg" || conflictsWithVersion(name, candidate.url) ||
            (candidate.width && *candidate.width < 150))
            continue;

        // For "Comp 3" the context "comp 3 screenshot" gives 20 for the word, 40 for the name and
        // 35 for the screenshot, 95 before the address is judged.
        int score = static_cast<int>(matched) * 20;
        if (nameInContext)
            score += 40;
        if (screenshot)
            score += 35;
        if (containsAny(context, {"hero", "productimage", "product-image"}))
            score += 55;
        if (containsAny(context, {"related", "recommend", "lifestyle"}))
            score -= 80;
        const int requested = HTMLMedia::resolution(candidate.url);
        // An address asking for 1200 pixels adds 8, the gain stops at 12 from 1800 on, and above
        // 2400 it turns into a loss of 10.
        score += requested > 2400 ? -10 : std::min(requested / 150, 12);
        const std::string path = text::lowercased(candidate.url.path);
        if (containsAny(path, {"/products/", "/screenshots/"}))
            score += 45;
        if (containsAny(path, {"/videos/", "youtube"}))
            score -= 45;
        if (text::contains(path, "-xl-"))
            score += 8;
        else if (text::contains(path, "-l-"))
            score += 5;
        if (text::contains(context, "banner"))
            score -= 20;
        if (text::contains(context, "desktop"))
            score += 5;
        // A declared width adds 1 per full 400 pixels, up to 4.
        if (candidate.width)
            score += std::min(*candidate.width / 400, 4);
        scored.push_back({candidate.url.text, score});
    }

    // Equal scores fall back to the address, so the order does not depend on where the pictures
    // stand in the page.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        return a.score != b.score ? a.score > b.score : a.url < b.url;
    });
    std::vector<std::string> result;
    std::set<std::string> identities;
    for (auto& entry : scored) {
        auto url = URL::parse(entry.url);
        if (!url)
            continue;
        if (identities.insert(HTMLMedia::imageIdentity(*url)).second)
            result.push_back(std::move(entry.url));
    }
    return result;
}

} // namespace qel
