#include "PluginCore/Web/HTMLMedia.h"

#include "PluginCore/Support/Json.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Web/ProductPage.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string_view>
#include <unicode/utf8.h>

namespace qel {

namespace {

constexpr std::size_t tagLimit = 1500;
constexpr std::size_t scriptBlockLimit = 16;
constexpr int jsonBudget = 5000;
constexpr int jsonDepthLimit = 17;
constexpr std::size_t jsonArrayLimit = 100;

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty())
            out += ' ';
        out += part;
    }
    return out;
}

// A whole decimal integer, with an optional sign.
std::optional<long long> integer(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    std::string s(text);
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size() || std::isspace(static_cast<unsigned char>(s[0])))
        return std::nullopt;
    return value;
}

std::optional<double> floating(std::string_view text) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    std::string s(text);
    char* end = nullptr;
    double value = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size())
        return std::nullopt;
    return value;
}

std::optional<URL> resolvedPublic(const URL& source, std::string_view reference) {
    auto url = source.resolve(reference);
    if (!url)
        return std::nullopt;
    return ProductPage::publicURL(url->text);
}

bool isPictureFile(const URL& url) {
    const std::string extension = url.pathExtension();
    for (std::string_view e : {"png", "jpg", "jpeg", "webp", "avif"})
        if (extension == e)
            return true;
    return false;
}

const std::string* value(const std::map<std::string, std::string>& attributes, const char* name) {
    auto it = attributes.find(name);
    return it == attributes.end() ? nullptr : &it->second;
}

void extractJSON(const json::Value& value, const URL& source, bool imageContext, const std::string& context,
                 int depth, int& remaining, std::vector<HTMLMedia::Candidate>& result) {
    if (depth > jsonDepthLimit || remaining <= 0)
        return;
    --remaining;
    if (value.isArray()) {
        const auto& array = value.asArray();
        const std::size_t count = std::min(array.size(), jsonArrayLimit);
        for (std::size_t i = 0; i < count; ++i)
            extractJSON(array[i], source, imageContext, context, depth + 1, remaining, result);
    } else if (value.isObject()) {
        const auto& object = value.asObject();
        std::vector<std::string> own;
        for (const char* key : {"alt", "title", "name", "caption"})
            if (auto it = object.find(key); it != object.end() && it->second.isString())
                own.push_back(it->second.asString());
        const std::string childContext = context + " " + joined(own);
        for (const auto& [key, member] : object) {
            const std::string lower = text::lowercased(key);
            bool childFlag = imageContext;
            for (std::string_view word : {"image", "screenshot", "thumbnail", "picture", "photo"})
                childFlag = childFlag || text::contains(lower, word);
            extractJSON(member, source, childFlag, childContext, depth + 1, remaining, result);
        }
    } else if (value.isString() && imageContext) {
        const std::string& found = value.asString();
        auto url = resolvedPublic(source, HTMLMedia::decode(found));
        if (url && isPictureFile(*url))
            result.push_back({*url, context + " " + found, std::nullopt});
    }
}

} // namespace

std::vector<std::string> HTMLMedia::tags(std::string_view names, std::string_view html) {
    auto pattern = Regex::compile("(?is)<(?:" + std::string(names) + ")\\b[^>]*>");
    if (!pattern)
        return {};
    std::vector<std::string> out;
    for (auto& match : pattern->scan(html, tagLimit))
        out.push_back(std::move(*match.groups[0]));
    return out;
}

std::map<std::string, std::string> HTMLMedia::attributes(std::string_view tag) {
    static const Regex pattern("(?is)([\\w:-]+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))");
    std::map<std::string, std::string> out;
    for (const auto& match : pattern.scan(tag, std::numeric_limits<std::size_t>::max())) {
        std::optional<std::string> found;
        for (std::size_t g = 2; g <= 4 && !found; ++g)
            found = match.group(g);
        out[text::lowercased(*match.group(1))] = decode(found.value_or(""));
    }
    return out;
}

std::string HTMLMedia::decode(std::string_view input) {
    std::string out(input);
    if (out.find('&') == std::string::npos)
        return out;
    static const std::pair<std::string_view, std::string_view> named[] = {
        {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&lt;", "<"},
        {"&gt;", ">"},    {"&nbsp;", " "}, {"&amp;", "&"},
    };
    for (const auto& [from, to] : named) {
        std::string next;
        std::size_t at = 0;
        while (true) {
            auto hit = out.find(from, at);
            if (hit == std::string::npos)
                break;
            next.append(out, at, hit - at);
            next.append(to);
            at = hit + from.size();
        }
        if (at == 0)
            continue;
        next.append(out, at);
        out = std::move(next);
    }
    static const Regex numeric("&#(x[0-9a-fA-F]+|[0-9]+);");
    auto matches = numeric.scan(out, std::numeric_limits<std::size_t>::max());
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        const std::string digits = *it->group(1);
        const bool hex = digits[0] == 'x';
        std::uint64_t value = 0;
        bool fits = true;
        for (char c : std::string_view(digits).substr(hex ? 1 : 0)) {
            unsigned d = (c >= '0' && c <= '9') ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10);
            value = value * (hex ? 16 : 10) + d;
            if (value > std::numeric_limits<std::uint32_t>::max()) {
                fits = false;
                break;
            }
        }
        if (!fits || (value >= 0xD800 && value <= 0xDFFF) || value >= 0x110000)
            continue;
        char buffer[4];
        int32_t length = 0;
        U8_APPEND_UNSAFE(reinterpret_cast<uint8_t*>(buffer), length, static_cast<UChar32>(value));
        out.replace(it->begin, it->end - it->begin, std::string(buffer, static_cast<std::size_t>(length)));
    }
    return out;
}

std::optional<std::string> HTMLMedia::responsivePath(std::string_view srcset) {
    struct Entry {
        std::string url;
        double score;
    };
    std::vector<Entry> entries;
    std::size_t start = 0;
    while (start <= srcset.size()) {
        std::size_t comma = srcset.find(',', start);
        std::string_view piece =
            srcset.substr(start, comma == std::string_view::npos ? srcset.npos : comma - start);
        auto parts = text::splitAtWhiteSpace(piece);
        if (!parts.empty()) {
            const std::string descriptor = parts.size() > 1 ? parts[1] : "1x";
            const double number =
                floating(std::string_view(descriptor).substr(0, descriptor.size() - 1)).value_or(1.0);
            const double score = descriptor.back() == 'w' ? number : number * 800;
            entries.push_back({parts[0], score});
        }
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    const Entry* best = nullptr;
    for (const auto& entry : entries)
        if (entry.score <= 2400 && (!best || entry.score > best->score))
            best = &entry;
    if (!best)
        for (const auto& entry : entries)
            if (!best || entry.score < best->score)
                best = &entry;
    if (!best)
        return std::nullopt;
    return best->url;
}

int HTMLMedia::resolution(const URL& image) {
    if (auto w = image.queryItem("w"))
        if (auto n = integer(*w);
            n && *n >= std::numeric_limits<int>::min() && *n <= std::numeric_limits<int>::max())
            return static_cast<int>(*n);
    static const Regex size("(?:max_|[-_/])(\\d{3,4})[xw_-]");
    if (auto match = size.firstMatch(image.path))
        return std::atoi(match->group(1)->c_str());
    return 800;
}

std::string HTMLMedia::imageIdentity(const URL& image) {
    // An image proxy names the real picture in its query; the inner address is strictly shorter,
    // so this ends.
    if (auto inner = image.queryItem("url")) {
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

std::optional<json::Value> HTMLMedia::parseJSON(std::string_view text) {
    try {
        return json::parse(text, json::DuplicateKeys::keepLast);
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
}

const json::Value* HTMLMedia::member(const json::Value& object, std::string_view key) {
    if (!object.isObject())
        return nullptr;
    const auto& map = object.asObject();
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

std::optional<std::string> HTMLMedia::textMember(const json::Value& object, std::string_view key) {
    const auto* v = member(object, key);
    if (v && v->isString())
        return v->asString();
    return std::nullopt;
}

std::vector<HTMLMedia::Candidate> HTMLMedia::imageCandidates(std::string_view html, const URL& source) {
    std::vector<Candidate> result;

    for (const auto& tag : tags("img|source", html)) {
        const auto attrs = attributes(tag);
        if (attrs.empty())
            continue;
        const std::string* srcset = value(attrs, "data-srcset");
        if (!srcset)
            srcset = value(attrs, "srcset");
        std::optional<std::string> reference;
        if (srcset)
            reference = responsivePath(*srcset);
        if (!reference)
            for (const char* name : {"data-src", "data-original", "data-lazy-src", "src"})
                if (const auto* v = value(attrs, name)) {
                    reference = *v;
                    break;
                }
        if (!reference)
            continue;
        auto url = resolvedPublic(source, *reference);
        if (!url)
            continue;
        std::vector<std::string> context;
        for (const char* name : {"alt", "title", "aria-label"})
            if (const auto* v = value(attrs, name))
                context.push_back(*v);
        context.push_back(*reference);
        std::optional<int> width;
        if (!srcset)
            if (const auto* w = value(attrs, "width"))
                if (auto n = integer(*w); n && *n >= 0 && *n <= std::numeric_limits<int>::max())
                    width = static_cast<int>(*n);
        result.push_back({*url, joined(context), width});
    }

    static const Regex styleURL("url\\(\\s*['\"]?([^)'\"]+)");
    for (const auto& tag : tags("a|div|section", html)) {
        const auto attrs = attributes(tag);
        std::vector<std::string> references;
        for (const char* name : {"data-image", "data-full", "data-large_image", "href"})
            if (const auto* v = value(attrs, name))
                references.push_back(*v);
        if (const auto* style = value(attrs, "style"))
            for (const auto& match : styleURL.scan(*style, tagLimit))
                references.push_back(*match.group(1));
        for (const auto& reference : references) {
            auto url = resolvedPublic(source, reference);
            if (!url || !isPictureFile(*url))
                continue;
            std::vector<std::string> context;
            for (const char* name : {"title", "aria-label"})
                if (const auto* v = value(attrs, name))
                    context.push_back(*v);
            context.push_back(reference);
            result.push_back({*url, joined(context), std::nullopt});
        }
    }

    static const Regex scripts(
        "(?is)<script\\b[^>]*(?:type\\s*=\\s*[\"']application/(?:ld\\+)?json[\"']|id\\s*=\\s*["
        "\"']__NEXT_DATA__[\"'])[^>]*>(.*?)</script\\s*>");
    for (const auto& match : scripts.scan(html, scriptBlockLimit)) {
        auto parsed = parseJSON(*match.group(1));
        if (!parsed || !(parsed->isObject() || parsed->isArray()))
            continue;
        int remaining = jsonBudget;
        extractJSON(*parsed, source, false, "", 0, remaining, result);
    }
    return result;
}

} // namespace qel
