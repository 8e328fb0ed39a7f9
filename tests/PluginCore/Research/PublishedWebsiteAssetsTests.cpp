// Picture files named in a product page's script modules, read from the local page server.

#include "PluginCore/Research/PublishedWebsiteAssets.h"
#include "PluginCore/Web/PageError.h"
#include "support/LocalPageServer.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {
constexpr const char* shop = LocalPageServer::shop;
}

class WebsiteAssets : public ::testing::Test {
protected:
    LocalPageServer server;
    // The page address is fixed, so relative picture paths resolve below "/products/comp-verb/".
    // The name ends in a version, yet files that say only "comp-verb" must match it.
    std::vector<std::string> images(const std::string& html, ResearchSession* session = nullptr) {
        std::vector<std::string> out;
        for (const auto& p : PublishedWebsiteAssets::images(html, server.url("/products/comp-verb/"),
                                                            "Comp Verb 2", session, server.access())) {
            // The label is the same for each picture: the full product name, version included, and
            // the German for "manufacturer picture".
            EXPECT_EQ(p.name, "Comp Verb 2 · Herstellerbild");
            out.push_back(*p.imageURL);
        }
        return out;
    }
};

TEST_F(WebsiteAssets, FollowsScriptsToThePicturesThatNameTheProduct) {
    server.put(shop, "/js/a.js",
               R"(import("./comp-verb-chunk.js"); import("https://other.qel-test.example/comp-verb.js");)");
    server.put(shop, "/js/b.js", "const nothing = 1;");
    server.put(shop, "/js/c.js", "const never = 'comp-verb-never.png';");
    // The chunk covers the selection rules: the escaped slash in "assets\/" is undone, the
    // repeated webp is listed once, a picture on another host is accepted, and the "free" and
    // "unrelated" files are left out. comp-verb-4.png would be a fifth picture and is not
    // returned.
    server.put(shop, "/js/comp-verb-chunk.js",
               R"(a="assets\/comp-verb-hero.png";b='/img/comp-verb-1.webp';c="comp-verb-free.png";
                  d="https://cdn.other.example/comp-verb-2.jpg";e="/img/comp-verb-3.avif";f="/img/comp-verb-4.png";
                  g="/img/comp-verb-1.webp";h="/img/unrelated.png")");
    const std::string html =
        R"(<script type="module" src="/js/a.js"></script><script type="module" src="/js/b.js">
        </script><script type="module" src="/js/c.js"></script><script src="/js/plain.js"></script>)";
    ResearchSession session(server.access());
    // The chunk's import resolves against the script that names it, "/js/", but its bare picture
    // path resolves against the product page.
    EXPECT_EQ(images(html, &session),
              (std::vector<std::string>{server.address("/products/comp-verb/assets/comp-verb-hero.png"),
                                        server.address("/img/comp-verb-1.webp"),
                                        "https://cdn.other.example/comp-verb-2.jpg",
                                        server.address("/img/comp-verb-3.avif")}));
    EXPECT_EQ(server.hits(shop, "/js/c.js"), 0);
    // Scripts go through the session's cache, under a key that carries the JavaScript permission.
    EXPECT_TRUE(session.holds(server.address("/js/a.js") + "|js"));
}

TEST_F(WebsiteAssets, ForeignScriptsAreNotReadAndFailuresEndTheSearch) {
    // Another host and plain http on the shop's own host both give an empty list, not an error.
    EXPECT_TRUE(
        images(R"(<script type="module" src="https://other.qel-test.example/app.js"></script>)").empty());
    EXPECT_TRUE(
        images(R"(<script type="module" src="http://shop.qel-test.example/app.js"></script>)").empty());

    // Nothing is put at the address this script names, and the failed read leaves images() as an
    // exception instead of a shorter list.
    server.put(shop, "/js/first.js", R"(x="/js/comp-verb-missing.js")");
    EXPECT_THROW(images(R"(<script type="module" src="/js/first.js"></script>)"), PageError);

    // A name too short once its version is gone yields no references at all.
    EXPECT_TRUE(PublishedWebsiteAssets::references(R"("eq-shot.png")", server.url("/a.js"), server.url("/p"),
                                                   "EQ 2", {"png"}, false)
                    .empty());
}
