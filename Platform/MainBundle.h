#pragma once
// The running program's own bundle: where it lies, its executable, its identifier and the values
// of its information dictionary.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qel::platform {

class MainBundle {
public:
    virtual ~MainBundle() = default;
    virtual std::optional<std::filesystem::path> bundleLocation() const = 0;
    virtual std::optional<std::filesystem::path> executableLocation() const = 0;
    virtual std::optional<std::string> bundleIdentifier() const = 0;
    // A text value of the information dictionary; absent when the key is missing or holds no text.
    virtual std::optional<std::string> infoString(std::string_view key) const = 0;
};

} // namespace qel::platform
