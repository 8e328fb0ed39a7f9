#include "Orrelin/Store/ArtworkFallbackSession.h"

#include "Platform/Cancelled.h"
#include "PluginCore/Web/ProductPage.h"
#include "PluginCore/Web/TransferError.h"

namespace qel {

ArtworkFallbackSession::ArtworkFallbackSession(WebAccess access)
    : research_(std::make_shared<ResearchSession>(access)),
      download_([access](const URL& url, std::stop_token stop) {
          return ProductPage::download(url, true, access, std::move(stop)).first;
      }) {}

ArtworkFallbackSession::ArtworkFallbackSession(std::shared_ptr<ResearchSession> research, Download download)
    : research_(std::move(research)), download_(std::move(download)) {}

std::string ArtworkFallbackSession::image(const URL& url, std::stop_token stop) {
    {
        std::lock_guard lock(mutex_);
        if (auto found = images_.find(url.text); found != images_.end())
            return found->second;
        if (failed_.contains(url.text))
            throw TransferError(TransferError::Kind::other, "Bild nicht verfügbar");
    }
    if (stop.stop_requested())
        throw platform::Cancelled();
    std::string data;
    try {
        data = download_(url, stop);
    } catch (const platform::Cancelled&) {
        throw;
    } catch (...) {
        if (stop.stop_requested())
            throw platform::Cancelled();
        std::lock_guard lock(mutex_);
        failed_.insert(url.text);
        throw;
    }
    if (stop.stop_requested())
        throw platform::Cancelled();
    std::lock_guard lock(mutex_);
    const auto size = static_cast<std::int64_t>(data.size());
    if (!images_.contains(url.text) && bytes_ + size <= memoLimit) {
        images_.emplace(url.text, data);
        bytes_ += size;
    }
    return data;
}

std::int64_t ArtworkFallbackSession::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

bool ArtworkFallbackSession::hasFailed(const URL& url) const {
    std::lock_guard lock(mutex_);
    return failed_.contains(url.text);
}

} // namespace qel
