#include "Platform/Linux/SystemMainBundle.h"

#include <cstdlib>
#include <system_error>

namespace qel::platform::linux_impl {

namespace fs = std::filesystem;

SystemMainBundle::SystemMainBundle(std::string bundleIdentifier)
    : SystemMainBundle(std::move(bundleIdentifier), executableOfProcess("/proc/self")) {}

SystemMainBundle::SystemMainBundle(std::string bundleIdentifier, std::optional<fs::path> executable)
    : bundleIdentifier_(std::move(bundleIdentifier)), executable_(std::move(executable)) {}

std::optional<fs::path> SystemMainBundle::bundleLocation() const {
    if (!executable_)
        return std::nullopt;
    return bundleOf(*executable_);
}

std::optional<fs::path> SystemMainBundle::executableLocation() const {
    return executable_;
}

std::optional<std::string> SystemMainBundle::bundleIdentifier() const {
    if (bundleIdentifier_.empty())
        return std::nullopt;
    return bundleIdentifier_;
}

std::optional<std::string> SystemMainBundle::infoString(std::string_view key) const {
    const char* value = std::getenv(std::string(key).c_str());
    if (!value && key == "CFBundleShortVersionString")
        return std::string(QEL_APP_VERSION);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

fs::path SystemMainBundle::bundleOf(const fs::path& executable) {
    const fs::path folder = executable.parent_path();
    if (folder.filename() == "MacOS" && folder.parent_path().filename() == "Contents")
        return folder.parent_path().parent_path();
    return folder;
}

std::optional<fs::path> SystemMainBundle::executableOfProcess(const std::string& processFolder) {
    std::error_code error;
    std::string target = fs::read_symlink(processFolder + "/exe", error).string();
    if (error || target.empty() || target.front() != '/')
        return std::nullopt;
    static constexpr std::string_view replaced = " (deleted)";
    if (target.size() > replaced.size() && target.ends_with(replaced))
        target.resize(target.size() - replaced.size());
    return fs::path(target);
}

} // namespace qel::platform::linux_impl
