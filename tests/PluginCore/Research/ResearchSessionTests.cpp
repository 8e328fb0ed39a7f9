// The page cache of a research run, over a counting stand-in of the request and over the real
// request against the local page server.

#include "Platform/Cancelled.h"
#include "PluginCore/Research/ResearchSession.h"
#include "PluginCore/Web/PageError.h"
#include "support/LocalPageServer.h"

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <thread>

using namespace qel;
using namespace qel::test;

namespace {

URL at(const std::string& path) {
    return *URL::parse("https://maker.example" + path);
}

// Answers "/<bytes>" with that many bytes and counts the requests.
struct SizedPages {
    std::atomic<int> requests = 0;
    ResearchSession::Request request() {
        return [this](const URL& url, bool, bool, std::stop_token) {
            ++requests;
            return ResearchSession::Page{std::string(std::stoul(url.lastPathComponent()), 'x'), "text/html",
                                         url};
        };
    }
};

} // namespace

TEST(ResearchSession, EvictsTheOldestStoredPagesPastTheBudget) {
    SizedPages pages;
    ResearchSession session(pages.request());
    session.fetch(at("/a/15000000"), false, false);
    session.fetch(at("/b/16000000"), false, false);
    session.fetch(at("/a/15000000"), false, false); // a hit does not refresh its age
    EXPECT_EQ(pages.requests, 2);
    session.fetch(at("/c/1000000"), false, false); // exactly the budget: nothing leaves
    EXPECT_EQ(session.cost(), 32'000'000);
    EXPECT_EQ(session.pageCount(), 3u);
    session.fetch(at("/d/1"), false, false); // one byte more: the oldest leaves, and only it
    EXPECT_EQ(session.pageCount(), 3u);
    EXPECT_FALSE(session.holds("https://maker.example/a/15000000"));
    EXPECT_EQ(session.cost(), 17'000'001);
    // A body over the whole budget empties the cache and is still stored.
    session.fetch(at("/e/33000000"), false, false);
    EXPECT_EQ(session.pageCount(), 1u);
    EXPECT_EQ(session.cost(), 33'000'000);
}

TEST(ResearchSession, KeysCarryThePermissionsAndFailuresAreNotStored) {
    int requests = 0;
    ResearchSession session([&](const URL& url, bool, bool, std::stop_token) -> ResearchSession::Page {
        ++requests;
        if (url.path == "/missing")
            throw PageError::http(404);
        return {"<html>", "text/html", url};
    });
    session.fetch(at("/page"), false, false);
    session.fetch(at("/page"), true, false);
    session.fetch(at("/page"), true, true);
    EXPECT_EQ(requests, 3);
    EXPECT_TRUE(session.holds("https://maker.example/page|xml|js"));
    for (int i = 0; i < 2; ++i)
        EXPECT_THROW(session.fetch(at("/missing"), false, false), PageError);
    EXPECT_EQ(requests, 5);
    EXPECT_EQ(session.pageCount(), 3u);

    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(session.fetch(at("/other"), false, false, stop.get_token()), platform::Cancelled);
    EXPECT_EQ(requests, 5);
}

TEST(ResearchSession, TwoConcurrentFetchesOfOnePageStoreItOnce) {
    std::mutex mutex;
    std::condition_variable arrived;
    int waiting = 0;
    ResearchSession session([&](const URL& url, bool, bool, std::stop_token) {
        std::unique_lock lock(mutex);
        ++waiting;
        arrived.notify_all();
        // Both requests are out before either answers.
        arrived.wait(lock, [&] { return waiting == 2; });
        return ResearchSession::Page{"<html>", "text/html", url};
    });
    std::thread first([&] { session.fetch(at("/page"), false, false); });
    std::thread second([&] { session.fetch(at("/page"), false, false); });
    first.join();
    second.join();
    EXPECT_EQ(session.pageCount(), 1u);
    EXPECT_EQ(session.cost(), 6);
}

TEST(ResearchSession, ARedirectedPageIsCachedUnderItsRequestedAddress) {
    LocalPageServer server;
    ResearchSession session(server.access());
    const URL chain = server.url("/chain/1");
    auto first = session.fetch(chain, false, false);
    auto second = session.fetch(chain, false, false);
    EXPECT_EQ(first.url.text, server.address("/page", LocalPageServer::other));
    EXPECT_EQ(second.url.text, first.url.text);
    EXPECT_EQ(second.data, first.data);
    EXPECT_EQ(server.hits(LocalPageServer::shop, "/chain/1"), 1);
    EXPECT_TRUE(session.holds(chain.text));
}
