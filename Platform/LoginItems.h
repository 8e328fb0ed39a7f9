#pragma once
// The login items of the session: a helper application that the system starts when the user
// logs in, registered under its bundle identifier.

#include <filesystem>
#include <string>

namespace qel::platform {

enum class LoginItemStatus { notRegistered, enabled, requiresApproval, notFound };

class LoginItems {
public:
    virtual ~LoginItems() = default;

    virtual LoginItemStatus status(const std::string& identifier) const = 0;
    // Registers `executable` to start at log-in under `identifier`; false when that failed.
    virtual bool registerItem(const std::string& identifier, const std::filesystem::path& executable) = 0;
    // False when the item could not be removed.
    virtual bool unregisterItem(const std::string& identifier) = 0;
};

} // namespace qel::platform
