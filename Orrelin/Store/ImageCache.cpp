#include "Orrelin/Store/ImageCache.h"

#include <utility>

namespace qel {

ImageCache::ImageCache(std::size_t countLimit, std::size_t totalCostLimit)
    : countLimit_(countLimit), totalCostLimit_(totalCostLimit) {}

void ImageCache::setTotalCostLimit(std::size_t limit) {
    totalCostLimit_ = limit;
    evict();
}

QImage ImageCache::object(const std::string& key) {
    const auto found = entries_.find(key);
    if (found == entries_.end())
        return {};
    uses_.splice(uses_.begin(), uses_, found->second.use);
    return found->second.image;
}

QImage ImageCache::peek(const std::string& key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? QImage() : found->second.image;
}

void ImageCache::setObject(const std::string& key, QImage image, std::size_t cost) {
    remove(key);
    if (totalCostLimit_ != 0 && cost > totalCostLimit_)
        return;
    uses_.push_front(key);
    entries_.emplace(key, Entry{std::move(image), cost, uses_.begin()});
    totalCost_ += cost;
    evict();
}

void ImageCache::removeAll() {
    entries_.clear();
    uses_.clear();
    totalCost_ = 0;
}

void ImageCache::remove(const std::string& key) {
    const auto found = entries_.find(key);
    if (found == entries_.end())
        return;
    totalCost_ -= found->second.cost;
    uses_.erase(found->second.use);
    entries_.erase(found);
}

void ImageCache::evict() {
    while (!uses_.empty() && ((countLimit_ != 0 && entries_.size() > countLimit_) ||
                              (totalCostLimit_ != 0 && totalCost_ > totalCostLimit_))) {
        const std::string oldest = uses_.back();
        remove(oldest);
    }
}

} // namespace qel
