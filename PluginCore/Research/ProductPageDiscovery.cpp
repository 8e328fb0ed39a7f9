/*
 * Searches outward from one start page and stops at the first stage that yields a link. Page
 * bodies go to the link rules of ManufacturerSources, while sitemap entries are scored here. The
 * address returned with the start page, not the one asked for, is the reference for the later site
 * tests. After the start page a failed read only skips that page, but a cancellation leaves
 * through every handler.
 */
#include "PluginCore/Research/ProductPageDiscovery.h"

#include "Platform/Cancelled.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Web/HTMLMedia.h"

#include <algorithm>
#include <deque>
#include <set>

namespace qel {

namespace {

std::vector<URL> firstThree(std::vector<URL> links) {
    if (links.size() > 3)
        links.resize(3);
    return links;
}

// Throwing instead of returning keeps a stopped search from looking like one that found nothing.
void checkStop(const std::stop_token& stop) {
    if (stop.stop_requested())
        throw platform::Cancelled();
}

} // namespace

std::vector<URL> ProductPageDiscovery::discoverProductPages(const URL& homepage, std::string_view productName,
                                                            ResearchSession* session, const WebAccess& access,
                                                            std::stop_token stop) {
    // Stands outside any handler, so a failure here ends the search: without the start page there
    // is neither a catalogue nor a base for the sitemap.
    const auto home = readPage(session, access, homepage, false, false, stop);
    const std::string homeText = text::replacingInvalidUTF8(home.data);
    if (auto links = ManufacturerSources::productLinks(homeText, home.url, productName); !links.empty())
        return firstThree(std::move(links));

    for (const auto& catalogue : ManufacturerSources::catalogueLinks(homeText, home.url)) {
        checkStop(stop);
        ProductPage::Response page;
        try {
            page = readPage(session, access, catalogue, false, false, stop);
        } catch (const platform::Cancelled&) {
            // This handler must stay ahead of the general one, which could otherwise take a
            // cancellation for an unreadable page and go on.
            throw;
        } catch (const std::exception&) {
            continue;
        }
        // The response may carry another address than the one requested. productLinks compares
        // links with that address, so without this test a foreign page's own links would pass.
        if (!ManufacturerSources::sameSite(page.url, home.url))
            continue;
        auto links =
            ManufacturerSources::productLinks(text::replacingInvalidUTF8(page.data), page.url, productName);
        if (!links.empty())
            return firstThree(std::move(links));
    }

    static const Regex location("(?is)<loc>\\s*(.*?)\\s*</loc>");
    struct Candidate {
        URL url;
        int score;
    };
    std::vector<Candidate> candidates;
    std::deque<URL> queue;
    // The leading slash makes this the root of the host: a start page under "/en/" still leads to
    // "/sitemap.xml".
    if (auto first = home.url.resolve("/sitemap.xml"))
        queue.push_back(*first);
    std::set<std::string> visited;
    // The size is tested before the next insert, so at most three different sitemaps are
    // requested, enough for an index and two nested ones. Unreadable ones count as well.
    while (!queue.empty() && visited.size() <= 2) {
        checkStop(stop);
        URL address = queue.front();
        queue.pop_front();
        if (!visited.insert(address.text).second)
            continue;
        std::string body;
        try {
            body = text::replacingInvalidUTF8(readPage(session, access, address, true, false, stop).data);
        } catch (const platform::Cancelled&) {
            throw;
        } catch (const std::exception&) {
            continue;
        }
        std::vector<URL> kept;
        for (const auto& match : location.scan(body, 20'000)) {
            auto url = URL::parse(HTMLMedia::decode(*match.group(1)));
            if (url && ProductPage::publicURL(url->text) && ManufacturerSources::sameSite(*url, home.url))
                kept.push_back(std::move(*url));
        }
        // The entries of an index are sitemaps, not product pages, so they are queued and never
        // scored.
        if (text::contains(body, "<sitemapindex")) {
            std::vector<URL> nested;
            for (auto& url : kept)
                if (url.pathExtension() == "xml")
                    nested.push_back(std::move(url));
            // Only two nested sitemaps are queued, so the order decides which are read: paths
            // containing "product" first, then by path, whatever the order in the index.
            std::stable_sort(nested.begin(), nested.end(), [](const URL& a, const URL& b) {
                const bool productA = text::contains(a.path, "product");
                const bool productB = text::contains(b.path, "product");
                if (productA != productB)
                    return productA;
                return a.path < b.path;
            });
            for (std::size_t i = 0; i < nested.size() && i < 2; ++i)
                queue.push_back(nested[i]);
            continue;
        }
        for (auto& url : kept) {
            // With an empty label only the path can match, so names of one or two characters find
            // nothing here.
            const int value = ManufacturerSources::score(url.path, "", productName);
            if (value >= 88)
                candidates.push_back({std::move(url), value});
        }
    }
    // Ranks the entries of all sitemaps read together; equal scores keep reading order, and the
    // first copy of an address survives below.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    std::vector<URL> result;
    std::set<std::string> seen;
    for (auto& candidate : candidates)
        if (seen.insert(candidate.url.text).second)
            result.push_back(std::move(candidate.url));
    return firstThree(std::move(result));
}

} // namespace qel
