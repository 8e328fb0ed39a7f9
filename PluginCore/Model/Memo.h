#pragma once
// A small thread-safe cache for repeated text derivations, emptied whole when it reaches its limit.

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qel {

template <typename Key, typename Value> class BasicMemo {
public:
    explicit BasicMemo(std::size_t limit = 20000) : limit_(limit) {}

    // The lock is not held while `compute` runs, so a computation may use another memo.
    template <typename Compute> Value value(const Key& key, Compute&& compute) {
        {
            std::lock_guard lock(mutex_);
            auto it = values_.find(key);
            if (it != values_.end())
                return it->second;
        }
        Value computed = compute();
        std::lock_guard lock(mutex_);
        if (values_.size() >= limit_)
            values_.clear();
        values_.insert_or_assign(key, computed);
        return computed;
    }

    // `read` of the remembered value, taken under the lock: for callers that need one part of it.
    template <typename Compute, typename Read> auto part(const Key& key, Compute&& compute, Read&& read) {
        {
            std::lock_guard lock(mutex_);
            auto it = values_.find(key);
            if (it != values_.end())
                return read(it->second);
        }
        Value computed = compute();
        auto out = read(computed);
        std::lock_guard lock(mutex_);
        if (values_.size() >= limit_)
            values_.clear();
        values_.insert_or_assign(key, std::move(computed));
        return out;
    }

    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return values_.size();
    }
    std::size_t limit() const { return limit_; }

private:
    mutable std::mutex mutex_;
    std::unordered_map<Key, Value> values_;
    std::size_t limit_;
};

struct Memo : BasicMemo<std::string, std::string> {
    using BasicMemo::BasicMemo;

    // Remembers Memo::camelSeparated.
    static Memo& camelWords();
    // Splits joined-up words by spaces and lower-cases: "SuperTapDelay" -> "super tap delay".
    static std::string camelSeparated(std::string_view text);
};

} // namespace qel
