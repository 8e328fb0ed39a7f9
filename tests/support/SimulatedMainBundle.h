#pragma once
// The program's own bundle as a test sets it up; by default no bundle at all, so the program is
// neither a test build nor a download to be moved.

#include "Platform/MainBundle.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace qel::test {

class SimulatedMainBundle final : public platform::MainBundle {
public:
    // The bundle at `bundle` with its executable in "Contents/MacOS".
    void place(const std::filesystem::path& bundle, const std::string& executableName = "QELOrrelin");

    std::optional<std::filesystem::path> bundleLocation() const override { return bundle; }
    std::optional<std::filesystem::path> executableLocation() const override { return executable; }
    std::optional<std::string> bundleIdentifier() const override { return identifier; }
    std::optional<std::string> infoString(std::string_view key) const override;

    std::optional<std::filesystem::path> bundle;
    std::optional<std::filesystem::path> executable;
    std::optional<std::string> identifier;
    std::map<std::string, std::string, std::less<>> info;
};

} // namespace qel::test
