#pragma once
// The page cache of one research run: every page the run reads comes through here, so a page that
// several look-ups need is requested once. At most 32,000,000 bytes of bodies, oldest stored first
// out. Safe to share between the look-ups of one run; the lock is not held while a request runs.

#include "PluginCore/Web/ProductPage.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>

namespace qel {

class ResearchSession {
public:
    static constexpr std::int64_t budget = 32'000'000;

    using Page = ProductPage::Response;
    // The guarded page request (never for an image).
    using Request =
        std::function<Page(const URL& url, bool allowXML, bool allowScript, std::stop_token stop)>;

    explicit ResearchSession(WebAccess access = {});
    explicit ResearchSession(Request request);

    // The page from the cache or the network. Throws what the request throws, or
    // platform::Cancelled when `stop` is requested before or during it (nothing is stored then).
    Page fetch(const URL& url, bool allowXML, bool allowScript, std::stop_token stop = {});

    std::int64_t cost() const;
    std::size_t pageCount() const;
    bool holds(const std::string& key) const;
    // "absolute address", then "|xml" and "|js" for the permissions.
    static std::string cacheKey(const URL& url, bool allowXML, bool allowScript);

private:
    Request request_;
    mutable std::mutex mutex_;
    std::map<std::string, Page> pages_;
    std::deque<std::string> order_;
    std::int64_t cost_ = 0;
};

// A page read through the session when there is one, else requested directly.
ProductPage::Response readPage(ResearchSession* session, const WebAccess& access, const URL& url,
                               bool allowXML, bool allowScript, std::stop_token stop);

} // namespace qel
