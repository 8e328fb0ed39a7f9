#include "PluginCore/Web/AIRProductCards.h"

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Web/HTMLMedia.h"

#include <algorithm>
#include <limits>
#include <unicode/utf8.h>

namespace qel {

namespace {

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        UChar32 c;
        U8_NEXT(text.data(), i, text.size(), c);
        units += c > 0xFFFF ? 2 : 1;
    }
    return units;
}

std::string cleaned(std::string_view markup) {
    static const Regex tag("<[^>]+>");
    return text::trimmed(HTMLMedia::decode(tag.replaceAll(markup, "")));
}

std::string withoutAir(std::string key) {
    if (key.starts_with("air"))
        key.erase(0, 3);
    return key;
}

} // namespace

std::vector<WebProduct> AIRProductCards::products(std::string_view html, const URL& source,
                                                  std::string_view expectedName) {
    const std::string host = source.host.value_or("");
    if (host != "airmusictech.com" && host != siteHost)
        return {};
    const std::string last = source.lastPathComponent();
    if (last != "creative-fx-collection-plus" && last != "air-creative-fx-collection-2")
        return {};
    if (html.size() > 3'000'000)
        return {};
    const std::string key = withoutAir(Plugin::normalized(expectedName));
    // An empty name would call every empty paragraph a title.
    if (key.empty())
        return {};

    static const Regex paragraph("(?is)<p\\b[^>]*>(.*?)</p\\s*>");
    static const Regex block("(?is)<div\\b[^>]*>|</div\\s*>");
    static const Regex button("(?is)<button\\b[^>]*>.*?</button\\s*>");

    std::optional<Regex::Match> title;
    for (auto& match : paragraph.scan(html, 1000))
        if (withoutAir(Plugin::normalized(cleaned(*match.group(1)))) == key) {
            title = std::move(match);
            break;
        }
    if (!title)
        return {};

    struct Range {
        std::size_t start, length;
    };
    std::vector<Range> blocks;
    std::vector<std::size_t> starts;
    for (const auto& match : block.scan(html, 20'000)) {
        if (!match.text().starts_with("</")) {
            starts.push_back(match.begin);
            continue;
        }
        if (starts.empty())
            continue;
        const std::size_t start = starts.back();
        starts.pop_back();
        const std::size_t end = match.end;
        if (start <= title->begin && end >= title->end &&
            utf16Length(html.substr(start, end - start)) <= 30'000)
            blocks.push_back({start, end - start});
    }
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const Range& a, const Range& b) { return a.length < b.length; });

    for (const auto& range : blocks) {
        const std::string_view text = html.substr(range.start, range.length);
        std::optional<std::string> description;
        for (const auto& match : paragraph.scan(text, std::numeric_limits<std::size_t>::max())) {
            std::string candidate = cleaned(*match.group(1));
            const std::size_t length = utf16Length(candidate);
            if (length >= 40 && length <= 1000 && Plugin::normalized(candidate) != key) {
                description = std::move(candidate);
                break;
            }
        }
        if (!description)
            continue;
        std::vector<HTMLMedia::Candidate> retained;
        for (auto& candidate : HTMLMedia::imageCandidates(button.replaceAll(text, ""), source))
            if (candidate.url.host == imageHost && candidate.url.path.starts_with("/api/v1/image/"))
                retained.push_back(std::move(candidate));
        if (retained.empty() || retained.size() > 8)
            continue;
        return {WebProduct(std::string(expectedName), std::nullopt, retained.front().url.text, source.text,
                           description, false)};
    }
    return {};
}

} // namespace qel
