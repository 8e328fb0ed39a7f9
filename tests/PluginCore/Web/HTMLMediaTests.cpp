#include "PluginCore/Web/HTMLMedia.h"

#include <algorithm>
#include <gtest/gtest.h>

using qel::HTMLMedia;
using qel::URL;

namespace {

std::string identity(const char* text) {
    return HTMLMedia::imageIdentity(*qel::URL::parse(text));
}

} // namespace

TEST(HTMLMedia, ImageIdentityIgnoresSizesProxiesAndAddressNoise) {
    EXPECT_EQ(identity("https://cdn.example.com/img/shot-l-min.png?w=400#x"),
              "cdn.example.com/img/shot-min.png");
    EXPECT_EQ(identity("http://cdn.example.com:8080/img/shot-xl-min.png"),
              "cdn.example.com/img/shot-min.png");
    EXPECT_EQ(identity("https://cdn.example.com/img/shot-m-min.png"),
              identity("https://cdn.example.com/img/shot-s-min.png"));
    EXPECT_EQ(identity("https://a.example.com/cache/800/public/img/shot.png"),
              "a.example.com/public/img/shot.png");
    EXPECT_EQ(
        identity(
            "https://proxy.example.com/_next/image?w=640&url=https%3A%2F%2Fcdn.example.com%2Fshot-l-min.png"),
        "cdn.example.com/shot-min.png");
    // An inner address that is not public leaves the proxy's own address.
    EXPECT_EQ(identity("https://proxy.example.com/image?url=http%3A%2F%2Fcdn.example.com%2Fshot.png"),
              "proxy.example.com/image");
    EXPECT_EQ(identity("https://proxy.example.com/image?url"), "proxy.example.com/image");
}

TEST(HTMLMedia, ResponsiveSourceAndRequestedSize) {
    struct Case {
        const char* srcset;
        std::optional<std::string> chosen;
    } cases[] = {
        {"a.jpg 1x, b.jpg 2x, c.jpg 4x", "b.jpg"},
        {"a.jpg 480w, b.jpg 1200w, c.jpg 2600w", "b.jpg"},
        {"only.jpg 3000w", "only.jpg"},
        {"big.jpg 3000w, bigger.jpg 4000w", "big.jpg"},
        {"plain.jpg", "plain.jpg"},
        {"a.jpg 2x, b.jpg 1600w", "a.jpg"}, // equal scores: the earlier one
        {"odd.jpg zzw", "odd.jpg"},         // an unreadable number counts as 1
        {" , ,  ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HTMLMedia::responsivePath(c.srcset), c.chosen) << c.srcset;

    const auto size = [](const char* address) { return HTMLMedia::resolution(*URL::parse(address)); };
    EXPECT_EQ(size("https://maker.example/img/hero-1600x900.jpg"), 1600);
    EXPECT_EQ(size("https://maker.example/img/hero.jpg?w=1200&h=3"), 1200);
    EXPECT_EQ(size("https://maker.example/img/max_2000_q80/hero.jpg"), 2000);
    EXPECT_EQ(size("https://maker.example/img/hero.jpg"), 800);
    EXPECT_EQ(size("https://maker.example/img/hero.jpg?w=wide"), 800);
}

TEST(HTMLMedia, DecodesCharacterReferencesOneLevel) {
    struct Case {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"&amp;lt;", "&lt;"},
        {"&#x41;&#66;", "AB"},
        {"&#xD800;", "&#xD800;"},
        {"&#X41;", "&#X41;"},
        {"&#1114112;", "&#1114112;"},
        {"&#99999999999;", "&#99999999999;"},
        {"&quot;Q&quot; &apos;A&#39; &lt;b&gt;&nbsp;x", "\"Q\" 'A' <b> x"},
        {"&eacute; stays", "&eacute; stays"},
        {"&#x1F3B9; &#228;", "\xF0\x9F\x8E\xB9 \xC3\xA4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HTMLMedia::decode(c.text), c.decoded) << c.text;
}

TEST(HTMLMedia, TagsAndAttributes) {
    const std::string html = R"(<IMG src="a.png" ALT='Big &amp; bold' data-x=plain hidden><img
        src=b.png><source srcset="c.png 2x">)";
    auto tags = HTMLMedia::tags("img|source", html);
    ASSERT_EQ(tags.size(), 3u);
    auto attrs = HTMLMedia::attributes(tags[0]);
    EXPECT_EQ(attrs["src"], "a.png");
    EXPECT_EQ(attrs["alt"], "Big & bold");
    EXPECT_EQ(attrs["data-x"], "plain");
    EXPECT_FALSE(attrs.contains("hidden"));
    EXPECT_TRUE(HTMLMedia::tags("img(", html).empty()); // a pattern that does not compile
}

TEST(HTMLMedia, CandidatesFromElementsLinksAndEmbeddedJson) {
    const URL page = *URL::parse("https://maker.example/products/comp/");
    const std::string html = R"html(
        <img src="/img/one.png" alt="Comp one" width="1600">
        <img srcset="two-1x.png 1x, two-2x.png 2x" width="900" title="Two">
        <img srcset=" , " data-src="three.gif" width="300px">
        <img src="http://maker.example/insecure.png">
        <a href="/img/four.jpg" title="Four">x</a>
        <a href="/img/five.svg">x</a>
        <div style="background:url('/img/six.webp')" aria-label="Six"></div>
        <script type="application/ld+json">{"name":"Foo","image":["a.png","b.gif"]}</script>)html";
    auto candidates = HTMLMedia::imageCandidates(html, page);
    std::vector<std::string> urls, contexts;
    std::vector<std::optional<int>> widths;
    for (const auto& c : candidates) {
        urls.push_back(c.url.text);
        contexts.push_back(c.context);
        widths.push_back(c.width);
    }
    EXPECT_EQ(urls, (std::vector<std::string>{
                        "https://maker.example/img/one.png", "https://maker.example/products/comp/two-2x.png",
                        "https://maker.example/products/comp/three.gif", "https://maker.example/img/four.jpg",
                        "https://maker.example/img/six.webp", "https://maker.example/products/comp/a.png"}));
    EXPECT_EQ(contexts[0], "Comp one /img/one.png");
    EXPECT_EQ(contexts[5], " Foo a.png");
    EXPECT_EQ(widths, (std::vector<std::optional<int>>{1600, std::nullopt, std::nullopt, std::nullopt,
                                                       std::nullopt, std::nullopt}));
}

TEST(HTMLMedia, EmbeddedJsonWalkIsBounded) {
    const URL page = *URL::parse("https://maker.example/p");
    const auto nested = [](int levels) {
        std::string json = "\"deep.png\"";
        for (int i = 0; i < levels; ++i)
            json = "{\"image\":" + json + "}";
        return "<script type=\"application/json\">" + json + "</script>";
    };
    // The string sits `levels` below the top: 17 is read, 18 is not.
    EXPECT_EQ(HTMLMedia::imageCandidates(nested(17), page).size(), 1u);
    EXPECT_TRUE(HTMLMedia::imageCandidates(nested(18), page).empty());

    std::string list = "{\"images\":[";
    for (int i = 0; i < 101; ++i)
        list += std::string(i ? "," : "") + "\"p" + std::to_string(i) + ".png\"";
    list += "]}";
    auto fromList =
        HTMLMedia::imageCandidates("<script type=\"application/json\">" + list + "</script>", page);
    ASSERT_EQ(fromList.size(), 100u);
    EXPECT_EQ(fromList.back().url.text, "https://maker.example/p99.png");

    // A budget of 5000 values per block: two full blocks are both walked.
    const auto block = [](const std::string& prefix) {
        std::string json = "[";
        for (int i = 0; i < 50; ++i) {
            json += std::string(i ? "," : "") + "{\"image\":[";
            for (int j = 0; j < 100; ++j)
                json += std::string(j ? "," : "") + "\"" + prefix + std::to_string(i * 100 + j) + ".png\"";
            json += "]}";
        }
        return "<script type=\"application/json\">" + json + "]</script>";
    };
    auto both = HTMLMedia::imageCandidates(block("a") + block("b"), page);
    const auto fromB =
        std::count_if(both.begin(), both.end(), [](const auto& c) { return c.url.path.starts_with("/b"); });
    EXPECT_GT(fromB, 4800);
    EXPECT_LT(fromB, 5000); // the budget cut the block short
    EXPECT_EQ(both.size(), 2u * static_cast<std::size_t>(fromB));
}
