#pragma once
// A keychain in memory. Tests can look at the items as stored (label and accessibility included),
// store raw values, and make the next calls of an operation answer a status of their choice.

#include "Platform/Keychain.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qel::test {

class SimulatedKeychain final : public platform::Keychain {
public:
    struct Item {
        std::string label;
        platform::KeychainAccessibility accessibility =
            platform::KeychainAccessibility::whenUnlockedThisDeviceOnly;
        // Absent: the keychain holds the item but answers without a value.
        std::optional<std::string> value;
    };
    enum class Operation { copyMatching, update, add, remove };

    platform::KeychainReadResult copyMatching(const platform::KeychainQuery& query) override;
    platform::KeychainStatus update(const platform::KeychainQuery& query, const std::string& value) override;
    platform::KeychainStatus add(const platform::KeychainNewItem& item) override;
    platform::KeychainStatus remove(const platform::KeychainQuery& query) override;
    std::optional<std::string> errorMessage(platform::KeychainStatus status) const override;

    // The next call of the operation answers the status and changes nothing; queued per operation.
    void failNext(Operation operation, platform::KeychainStatus status);
    // Gives the status a system text; statuses without one have none.
    void setMessage(platform::KeychainStatus status, std::string message) {
        messages_[status] = std::move(message);
    }

    const Item* item(const platform::KeychainQuery& query) const;
    void put(const platform::KeychainQuery& query, Item item) { items_[key(query)] = std::move(item); }
    std::size_t count() const { return items_.size(); }
    // Every call in order, for tests of what was asked.
    const std::vector<Operation>& calls() const { return calls_; }

private:
    using Key = std::tuple<std::string, std::string, bool>;
    static Key key(const platform::KeychainQuery& query) {
        return {query.service, query.account, query.synchronizable};
    }
    std::optional<platform::KeychainStatus> injected(Operation operation);

    std::map<Key, Item> items_;
    std::map<Operation, std::deque<platform::KeychainStatus>> failures_;
    std::map<platform::KeychainStatus, std::string> messages_;
    std::vector<Operation> calls_;
};

} // namespace qel::test
