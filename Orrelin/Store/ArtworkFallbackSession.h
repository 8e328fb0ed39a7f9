#pragma once
// The pictures that one owner (the product overviews) downloads, remembered for its lifetime: a
// picture is fetched once, and an address that failed once fails again at once. Its research
// session caches the pages of every research run of that owner. Safe to share between threads;
// the lock is not held while a download runs.

#include "PluginCore/Research/ResearchSession.h"
#include "PluginCore/Support/URL.h"
#include "PluginCore/Web/WebAccess.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stop_token>
#include <string>

namespace qel {

class ArtworkFallbackSession {
public:
    // The remembered pictures stay below this many bytes in all.
    static constexpr std::int64_t memoLimit = 23'999'999;

    // A picture's bytes; throws what the download throws, or platform::Cancelled.
    using Download = std::function<std::string(const URL& url, std::stop_token stop)>;

    // Pages and pictures from the web through `access`.
    explicit ArtworkFallbackSession(WebAccess access = {});
    ArtworkFallbackSession(std::shared_ptr<ResearchSession> research, Download download);

    ResearchSession& research() const { return *research_; }

    // The remembered bytes, else the download. Throws TransferError at once for an address that
    // failed before, platform::Cancelled when `stop` is requested (nothing is remembered then),
    // and the download's error, after which the address counts as failed.
    std::string image(const URL& url, std::stop_token stop = {});

    std::int64_t bytes() const;
    bool hasFailed(const URL& url) const;

private:
    std::shared_ptr<ResearchSession> research_;
    Download download_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> images_;
    std::set<std::string> failed_;
    std::int64_t bytes_ = 0;
};

} // namespace qel
