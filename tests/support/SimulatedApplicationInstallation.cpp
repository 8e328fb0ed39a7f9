#include "support/SimulatedApplicationInstallation.h"

#include "PluginCore/Support/Sha256.h"
#include "support/TempDir.h"

#include <fstream>
#include <system_error>

namespace qel::test {

namespace fs = std::filesystem;

namespace {

void writeBytes(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> readBytes(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    return readFile(path);
}

} // namespace

SimulatedApplicationInstallation::~SimulatedApplicationInstallation() {
    for (auto& answer : answers_)
        answer.join();
}

void SimulatedApplicationInstallation::writeSignedBundle(const fs::path& bundle, std::string_view executable,
                                                         std::string_view signer) {
    writeBytes(bundle / "Contents/MacOS/QELOrrelin", executable);
    writeBytes(bundle / "Contents/_CodeSignature/CodeDirectory",
               sha256Hex(executable) + "\n" + std::string(signer));
}

std::vector<SimulatedApplicationInstallation::LaunchRequest>
SimulatedApplicationInstallation::launches() const {
    std::lock_guard lock(mutex_);
    return launches_;
}

std::vector<fs::path> SimulatedApplicationInstallation::trashed() const {
    std::lock_guard lock(mutex_);
    return trashed_;
}

std::optional<platform::ApplicationInstallation::VolumeFlags>
SimulatedApplicationInstallation::volumeFlags(const fs::path& volume) const {
    auto it = volumeFlagsByVolume.find(volume);
    if (it == volumeFlagsByVolume.end())
        return std::nullopt;
    return it->second;
}

std::optional<fs::path>
SimulatedApplicationInstallation::translocationOriginal(const fs::path& bundle) const {
    auto it = translocations.find(bundle);
    if (it == translocations.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::vector<std::uint8_t>>
SimulatedApplicationInstallation::signatureFingerprint(const fs::path& bundle, bool verify) const {
    auto directory = readBytes(bundle / "Contents/_CodeSignature/CodeDirectory");
    if (!directory)
        return std::nullopt;
    if (verify) {
        auto executable = readBytes(bundle / "Contents/MacOS/QELOrrelin");
        if (!executable || directory->substr(0, directory->find('\n')) != sha256Hex(*executable))
            return std::nullopt;
    }
    auto digest = sha256(*directory);
    return std::vector<std::uint8_t>(digest.begin(), digest.end());
}

bool SimulatedApplicationInstallation::moveToTrash(const fs::path& item) {
    if (!trash)
        return false;
    std::error_code error;
    fs::create_directories(*trash, error);
    fs::rename(item, *trash / item.filename(), error);
    if (error)
        return false;
    std::lock_guard lock(mutex_);
    trashed_.push_back(item);
    return true;
}

void SimulatedApplicationInstallation::openApplication(const fs::path& bundle,
                                                       const std::vector<std::string>& arguments,
                                                       std::function<void(LaunchResult)> completion) {
    LaunchResult result = launchResult.value_or(LaunchedApplication{bundle, 5000});
    std::lock_guard lock(mutex_);
    launches_.push_back({bundle, arguments});
    answers_.emplace_back(
        [completion = std::move(completion), result = std::move(result)] { completion(result); });
}

} // namespace qel::test
