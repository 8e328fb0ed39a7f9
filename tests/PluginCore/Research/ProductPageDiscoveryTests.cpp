// Product page discovery on a hand-written maker site served over local HTTPS.

#include "PluginCore/Research/ProductPageDiscovery.h"
#include "PluginCore/Web/PageError.h"
#include "support/LocalPageServer.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

constexpr const char* shop = LocalPageServer::shop;

std::vector<std::string> texts(const std::vector<URL>& urls) {
    std::vector<std::string> out;
    for (const auto& url : urls)
        out.push_back(url.text);
    return out;
}

} // namespace

class Discovery : public ::testing::Test {
protected:
    LocalPageServer server;
    std::vector<std::string> discover(const std::string& home, ResearchSession* session = nullptr) {
        return texts(
            ProductPageDiscovery::discoverProductPages(server.url(home), "Comp 3", session, server.access()));
    }
};

TEST_F(Discovery, TheHomePageLinksToTheProduct) {
    server.put(shop, "/direct/index.html",
               R"(<a href="/plugins/comp-3">Comp 3</a><a href="/plugins/comp-3-support">Help</a>
                  <a href="/plugins/comp-3-manual">Manual</a><a href="/plugins/comp-3-x">x</a>
                  <a href="/plugins">All plug-ins</a>)");
    EXPECT_EQ(discover("/direct/"), (std::vector<std::string>{server.address("/plugins/comp-3"),
                                                              server.address("/plugins/comp-3-x"),
                                                              server.address("/plugins/comp-3-support")}));
    EXPECT_EQ(server.hits(shop, "/plugins"), 0);
}

TEST_F(Discovery, ACataloguePageLeadsToTheProduct) {
    server.put(shop, "/cat/index.html",
               R"(<a href="/cat/more-plugins/x">More</a><a href="/cat/moved/plugins">Moved</a>
                  <a href="/cat/plugins">Plug-ins</a>)");
    // Exact catalogue names come first: the moved page (ignored, it lands on another site), then
    // the one that links to the product; the third is never read.
    server.put(shop, "/cat/moved/plugins.redirect", server.address("/elsewhere", LocalPageServer::other));
    server.put(LocalPageServer::other, "/elsewhere", R"(<a href="/p/comp-3">Comp 3</a>)");
    server.put(shop, "/cat/plugins", R"(<a href="/p/comp-3">Comp 3</a>)");
    server.put(shop, "/cat/more-plugins/x", R"(<a href="/p/comp-3-more">Comp 3</a>)");
    EXPECT_EQ(discover("/cat/"), std::vector<std::string>{server.address("/p/comp-3")});
    EXPECT_EQ(server.hits(shop, "/cat/more-plugins/x"), 0);
}

TEST_F(Discovery, TheSitemapIndexAndItsUrlSets) {
    // No links and no catalogue: "/sitemap.xml" at the host's root, then its product sitemaps.
    server.put(shop, "/deep/down/index.html", "<p>Nothing to see.</p>");
    ResearchSession session(server.access());
    EXPECT_EQ(discover("/deep/down/", &session), std::vector<std::string>{server.address("/plugins/comp-3")});
    EXPECT_EQ(server.hits(shop, "/sitemap.xml"), 1);
    EXPECT_EQ(server.hits(shop, "/sitemaps/products-a.xml"), 1);
    EXPECT_EQ(server.hits(shop, "/sitemaps/products-b.xml"), 1);
    EXPECT_EQ(server.hits(shop, "/sitemaps/blog.xml"), 0);
    // Read again through the same session: nothing goes to the network.
    discover("/deep/down/", &session);
    EXPECT_EQ(server.hits(shop, "/sitemap.xml"), 1);
}

TEST_F(Discovery, AnUnreadableHomePageThrows) {
    EXPECT_THROW(discover("/status/404"), PageError);
}
