#include "support/SimulatedKeychain.h"

namespace qel::test {

namespace status = platform::keychain_status;

std::optional<platform::KeychainStatus> SimulatedKeychain::injected(Operation operation) {
    calls_.push_back(operation);
    auto& queue = failures_[operation];
    if (queue.empty())
        return std::nullopt;
    auto next = queue.front();
    queue.pop_front();
    return next;
}

void SimulatedKeychain::failNext(Operation operation, platform::KeychainStatus status) {
    failures_[operation].push_back(status);
}

platform::KeychainReadResult SimulatedKeychain::copyMatching(const platform::KeychainQuery& query) {
    if (auto failure = injected(Operation::copyMatching))
        return {*failure, std::nullopt};
    auto found = items_.find(key(query));
    if (found == items_.end())
        return {status::itemNotFound, std::nullopt};
    return {status::success, found->second.value};
}

platform::KeychainStatus SimulatedKeychain::update(const platform::KeychainQuery& query,
                                                   const std::string& value) {
    if (auto failure = injected(Operation::update))
        return *failure;
    auto found = items_.find(key(query));
    if (found == items_.end())
        return status::itemNotFound;
    found->second.value = value;
    return status::success;
}

platform::KeychainStatus SimulatedKeychain::add(const platform::KeychainNewItem& item) {
    if (auto failure = injected(Operation::add))
        return *failure;
    if (items_.count(key(item.query)))
        return status::duplicateItem;
    items_[key(item.query)] = Item{item.label, item.accessibility, item.value};
    return status::success;
}

platform::KeychainStatus SimulatedKeychain::remove(const platform::KeychainQuery& query) {
    if (auto failure = injected(Operation::remove))
        return *failure;
    return items_.erase(key(query)) ? status::success : status::itemNotFound;
}

std::optional<std::string> SimulatedKeychain::errorMessage(platform::KeychainStatus code) const {
    auto found = messages_.find(code);
    if (found == messages_.end())
        return std::nullopt;
    return found->second;
}

const SimulatedKeychain::Item* SimulatedKeychain::item(const platform::KeychainQuery& query) const {
    auto found = items_.find(key(query));
    return found == items_.end() ? nullptr : &found->second;
}

} // namespace qel::test
