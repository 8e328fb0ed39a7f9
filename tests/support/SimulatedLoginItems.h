#pragma once
// Login items in memory: what is registered, with a status the test can set (waiting for the
// user's approval) and refusals on demand.

#include "Platform/LoginItems.h"

#include <map>
#include <string>

namespace qel::test {

class SimulatedLoginItems final : public platform::LoginItems {
public:
    platform::LoginItemStatus status(const std::string& identifier) const override {
        if (const auto forced = forcedStatus.find(identifier); forced != forcedStatus.end())
            return forced->second;
        return registered.count(identifier) ? platform::LoginItemStatus::enabled
                                            : platform::LoginItemStatus::notRegistered;
    }
    bool registerItem(const std::string& identifier, const std::filesystem::path& executable) override {
        if (refuses)
            return false;
        registered[identifier] = executable;
        return true;
    }
    bool unregisterItem(const std::string& identifier) override {
        if (refuses)
            return false;
        registered.erase(identifier);
        return true;
    }

    std::map<std::string, std::filesystem::path> registered;
    std::map<std::string, platform::LoginItemStatus> forcedStatus;
    bool refuses = false;
};

} // namespace qel::test
