#include "PluginCore/Research/ResearchSession.h"

#include "Platform/Cancelled.h"

#include <utility>

namespace qel {

ResearchSession::ResearchSession(WebAccess access)
    : request_([access = std::move(access)](const URL& url, bool allowXML, bool allowScript,
                                            std::stop_token stop) {
          return ProductPage::request(url, false, allowXML, allowScript, access, std::move(stop));
      }) {}

ResearchSession::ResearchSession(Request request) : request_(std::move(request)) {}

std::string ResearchSession::cacheKey(const URL& url, bool allowXML, bool allowScript) {
    return url.text + (allowXML ? "|xml" : "") + (allowScript ? "|js" : "");
}

ResearchSession::Page ResearchSession::fetch(const URL& url, bool allowXML, bool allowScript,
                                             std::stop_token stop) {
    if (stop.stop_requested())
        throw platform::Cancelled();
    const std::string key = cacheKey(url, allowXML, allowScript);
    {
        std::lock_guard lock(mutex_);
        if (auto it = pages_.find(key); it != pages_.end())
            return it->second; // a hit does not refresh the page's age
    }
    Page page = request_(url, allowXML, allowScript, stop);
    if (stop.stop_requested())
        throw platform::Cancelled();
    std::lock_guard lock(mutex_);
    if (pages_.contains(key))
        return page; // another look-up stored it meanwhile
    const auto size = static_cast<std::int64_t>(page.data.size());
    while (cost_ + size > budget && !order_.empty()) {
        auto oldest = pages_.find(order_.front());
        if (oldest != pages_.end()) {
            cost_ -= static_cast<std::int64_t>(oldest->second.data.size());
            pages_.erase(oldest);
        }
        order_.pop_front();
    }
    pages_.emplace(key, page);
    order_.push_back(key);
    cost_ += size;
    return page;
}

std::int64_t ResearchSession::cost() const {
    std::lock_guard lock(mutex_);
    return cost_;
}

std::size_t ResearchSession::pageCount() const {
    std::lock_guard lock(mutex_);
    return pages_.size();
}

bool ResearchSession::holds(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return pages_.contains(key);
}

ProductPage::Response readPage(ResearchSession* session, const WebAccess& access, const URL& url,
                               bool allowXML, bool allowScript, std::stop_token stop) {
    if (session)
        return session->fetch(url, allowXML, allowScript, std::move(stop));
    return ProductPage::request(url, false, allowXML, allowScript, access, std::move(stop));
}

} // namespace qel
