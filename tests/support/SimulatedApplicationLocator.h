#pragma once
// An application lookup that answers with the locations a test registers.

#include "Platform/ApplicationLocator.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qel::test {

class SimulatedApplicationLocator final : public platform::ApplicationLocator {
public:
    // Adds a location after the ones already registered for the identifier.
    void add(const std::string& bundleIdentifier, std::filesystem::path location);

    std::vector<std::filesystem::path> applications(std::string_view bundleIdentifier) const override;
    std::vector<std::filesystem::path> applicationFolders() const override { return folders; }

    // The application folders the detection of installed applications lists.
    std::vector<std::filesystem::path> folders;

    // Every identifier asked for, in order.
    std::vector<std::string> queries() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<std::filesystem::path>, std::less<>> locations_;
    mutable std::vector<std::string> queries_;
};

} // namespace qel::test
