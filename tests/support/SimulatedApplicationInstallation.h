#pragma once
// The system side of moving a download into the Applications folder, over real folders of a test:
// the user's folders, volumes and translocations as the test names them, code signatures written
// into the bundles themselves, a Trash folder and a start of the moved copy that the test scripts.

#include "Platform/ApplicationInstallation.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qel::test {

class SimulatedApplicationInstallation final : public platform::ApplicationInstallation {
public:
    SimulatedApplicationInstallation() = default;
    ~SimulatedApplicationInstallation() override;
    SimulatedApplicationInstallation(const SimulatedApplicationInstallation&) = delete;
    SimulatedApplicationInstallation& operator=(const SimulatedApplicationInstallation&) = delete;

    // A bundle signed the simulated way: its executable and a code directory holding the
    // executable's digest and the signer. The fingerprint is the digest of the code directory, so
    // a faithful copy keeps it; the strict check fails once the executable has been changed.
    static void writeSignedBundle(const std::filesystem::path& bundle, std::string_view executable,
                                  std::string_view signer = "QEL Media");

    struct LaunchRequest {
        std::filesystem::path bundle;
        std::vector<std::string> arguments;
    };
    std::vector<LaunchRequest> launches() const;
    std::vector<std::filesystem::path> trashed() const;
    // How often the Downloads folder was asked for: whether the move was considered at all.
    int downloadsQueries() const { return downloadsQueries_; }

    std::optional<std::filesystem::path> downloadsFolder() const override {
        ++downloadsQueries_;
        return downloads;
    }
    std::optional<std::filesystem::path> applicationsFolder() const override { return applications; }
    std::filesystem::path volumesFolder() const override { return volumes; }
    std::optional<VolumeFlags> volumeFlags(const std::filesystem::path& volume) const override;
    std::optional<std::filesystem::path>
    translocationOriginal(const std::filesystem::path& bundle) const override;
    std::optional<std::vector<std::uint8_t>> signatureFingerprint(const std::filesystem::path& bundle,
                                                                  bool verify) const override;
    bool moveToTrash(const std::filesystem::path& item) override;
    // Answers from another thread: by default the bundle asked for runs as process 5000.
    void openApplication(const std::filesystem::path& bundle, const std::vector<std::string>& arguments,
                         std::function<void(LaunchResult)> completion) override;

    std::optional<std::filesystem::path> downloads;
    std::optional<std::filesystem::path> applications;
    std::filesystem::path volumes = "/Volumes";
    std::map<std::filesystem::path, VolumeFlags> volumeFlagsByVolume;
    std::map<std::filesystem::path, std::filesystem::path> translocations;
    // Items moved to the Trash land here; without it the move fails.
    std::optional<std::filesystem::path> trash;
    std::optional<LaunchResult> launchResult;

private:
    mutable std::mutex mutex_;
    std::vector<LaunchRequest> launches_;
    std::vector<std::filesystem::path> trashed_;
    std::vector<std::thread> answers_;
    mutable std::atomic<int> downloadsQueries_ = 0;
};

} // namespace qel::test
