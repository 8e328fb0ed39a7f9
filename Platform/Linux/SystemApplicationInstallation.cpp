#include "Platform/Linux/SystemApplicationInstallation.h"

namespace qel::platform::linux_impl {

namespace fs = std::filesystem;

std::optional<fs::path> SystemApplicationInstallation::downloadsFolder() const {
    return std::nullopt;
}

std::optional<fs::path> SystemApplicationInstallation::applicationsFolder() const {
    return std::nullopt;
}

fs::path SystemApplicationInstallation::volumesFolder() const {
    return "/Volumes";
}

std::optional<ApplicationInstallation::VolumeFlags>
SystemApplicationInstallation::volumeFlags(const fs::path&) const {
    return std::nullopt;
}

std::optional<fs::path> SystemApplicationInstallation::translocationOriginal(const fs::path&) const {
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> SystemApplicationInstallation::signatureFingerprint(const fs::path&,
                                                                                             bool) const {
    return std::nullopt;
}

bool SystemApplicationInstallation::moveToTrash(const fs::path&) {
    return false;
}

void SystemApplicationInstallation::openApplication(const fs::path&, const std::vector<std::string>&,
                                                    std::function<void(LaunchResult)> completion) {
    completion(LaunchError{"Programme werden auf diesem System nicht verschoben und neu geöffnet."});
}

} // namespace qel::platform::linux_impl
