#pragma once
// This process's bundle, found from its executable as the system finds a bundle: an executable in
// "<bundle>/Contents/MacOS/" belongs to that bundle, any other one to its own folder. There is no
// information dictionary here; its keys are read from the environment variables of the same name,
// and the short version without one is the build's.

#include "Platform/MainBundle.h"

#include <filesystem>
#include <optional>
#include <string>

namespace qel::platform::linux_impl {

class SystemMainBundle final : public MainBundle {
public:
    // The identifier is the build's; without one the bundle reports none.
    explicit SystemMainBundle(std::string bundleIdentifier = {});
    SystemMainBundle(std::string bundleIdentifier, std::optional<std::filesystem::path> executable);

    std::optional<std::filesystem::path> bundleLocation() const override;
    std::optional<std::filesystem::path> executableLocation() const override;
    std::optional<std::string> bundleIdentifier() const override;
    std::optional<std::string> infoString(std::string_view key) const override;

    static std::filesystem::path bundleOf(const std::filesystem::path& executable);
    // The executable a process runs, as the kernel names it; a file replaced since the start counts
    // by the path it had. Absent when it cannot be read (another user's process, a kernel thread).
    static std::optional<std::filesystem::path> executableOfProcess(const std::string& processFolder);

private:
    std::string bundleIdentifier_;
    std::optional<std::filesystem::path> executable_;
};

} // namespace qel::platform::linux_impl
