#pragma once
// The store's bounded in-memory caches of decoded pictures: a map from a text key to an image,
// limited by the number of entries and by their total cost. When a limit is passed, the entries
// used longest ago leave first. Used on the UI thread only.

#include <QImage>
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

namespace qel {

class ImageCache {
public:
    // 0 means no limit.
    ImageCache(std::size_t countLimit, std::size_t totalCostLimit);

    std::size_t countLimit() const { return countLimit_; }
    std::size_t totalCostLimit() const { return totalCostLimit_; }
    // Entries over the new limit leave at once.
    void setTotalCostLimit(std::size_t limit);

    // The entry under the key, counted as used now; a null image when there is none.
    QImage object(const std::string& key);
    // The entry without counting it as used.
    QImage peek(const std::string& key) const;
    bool contains(const std::string& key) const { return entries_.count(key) != 0; }
    // Replaces an entry under the same key. An entry that alone costs more than the cost limit is
    // not kept.
    void setObject(const std::string& key, QImage image, std::size_t cost);
    // Drops every entry, for when the system runs short of memory.
    void removeAll();

    std::size_t count() const { return entries_.size(); }
    std::size_t totalCost() const { return totalCost_; }

private:
    struct Entry {
        QImage image;
        std::size_t cost;
        std::list<std::string>::iterator use;
    };

    void remove(const std::string& key);
    void evict();

    std::size_t countLimit_;
    std::size_t totalCostLimit_;
    std::size_t totalCost_ = 0;
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> uses_; // most recently used first
};

} // namespace qel
