#pragma once
// The string-keyed memo of derived lists in the store. Values are kept behind shared pointers, so
// a reader holds its list safely while the memo is emptied; the memo never grows beyond 49
// entries: it is emptied at once before a value is stored into more than 48 entries.

#include "Orrelin/Store/Store.h"

#include <any>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

namespace qel {

inline constexpr std::size_t derivedResultsLimit = 48;

// The value memoised under `key` when it has type T; else `make()`, stored under the key.
template <typename T, typename Make>
std::shared_ptr<const T> derived(Store& store, const std::string& key, Make&& make) {
    if (auto found = store.queries().derivedResults().find(key);
        found != store.queries().derivedResults().end())
        if (const auto* value = std::any_cast<std::shared_ptr<const T>>(&found->second))
            return *value;
    auto value = std::make_shared<const T>(std::forward<Make>(make)());
    // `make` may have memoised other lists meanwhile, so the size is checked only now.
    if (store.queries().derivedResults().size() > derivedResultsLimit)
        store.queries().derivedResults().clear();
    store.queries().derivedResults().insert_or_assign(key, value);
    return value;
}

} // namespace qel
