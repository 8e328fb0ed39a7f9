#pragma once
// The workspace's lookup of installed applications by bundle identifier.

#include <filesystem>
#include <string_view>
#include <vector>

namespace qel::platform {

class ApplicationLocator {
public:
    virtual ~ApplicationLocator() = default;
    // The locations of every application bundle with this identifier; empty when there is none.
    virtual std::vector<std::filesystem::path> applications(std::string_view bundleIdentifier) const = 0;
    // The standard application folders of every domain (user, local, network, system), in the
    // platform's order; none where the platform has none.
    virtual std::vector<std::filesystem::path> applicationFolders() const { return {}; }
};

} // namespace qel::platform
