#pragma once
// A copy started from where it should not live (the Downloads folder, a disk image, a translocated
// copy of a fresh download) offers to move itself into the Applications folder: it copies itself
// there after checking that the copy carries the same code signature, puts the Downloads copy into
// the Trash and starts the installed copy. Once per launch, before any window exists.

#include "Orrelin/Shell/RelocationPrompt.h"
#include "Platform/Platform.h"

#include <QCoroTask>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qel {

class DirectAppInstallation {
public:
    using Fingerprint = std::vector<std::uint8_t>;

    class InstallationError : public std::runtime_error {
    public:
        enum class Case { destinationExists, damagedDownload, differentDownload, restartFailed };

        static InstallationError destinationExists(const std::string& appName);
        static InstallationError damagedDownload(const std::string& appName);
        static InstallationError differentDownload();
        static InstallationError restartFailed();

        Case kind() const { return kind_; }
        // The text shown to the user; the failed restart has none of its own.
        const std::optional<std::string>& description() const { return description_; }

    private:
        InstallationError(Case kind, std::optional<std::string> description);
        Case kind_;
        std::optional<std::string> description_;
    };

    // The installed copy is started with this argument and the process identifier of its mover.
    static constexpr const char* relocatedFromArgument = "--qel-relocated-from";

    // `arguments` is the command line, element 0 the program. The platform and the prompt must
    // outlive every flow started here.
    DirectAppInstallation(const platform::Platform& platform, RelocationPrompt& prompt,
                          std::vector<std::string> arguments);

    // True when the installed copy was started (or put in place, and the user told to open it):
    // this process is to end. Runs on the UI thread.
    QCoro::Task<bool> installFromDownloads(std::string appName);

    // The bundle to copy from, links resolved; absent when the user cancels the choice. Throws
    // InstallationError (differentDownload) for a chosen app that is not the running one.
    QCoro::Task<std::optional<std::filesystem::path>> downloadSource(std::filesystem::path running,
                                                                     std::filesystem::path downloads,
                                                                     std::string targetName,
                                                                     Fingerprint signature);

    // Where the system translocated the bundle from, when that is another place.
    std::optional<std::filesystem::path> translocationOriginal(const std::filesystem::path& bundle) const;
    // Strictly below the directory, links resolved on both sides.
    static bool isInside(const std::filesystem::path& url, const std::filesystem::path& directory);
    static bool isTranslocated(const std::filesystem::path& url);
    // On a read-only local volume mounted in the volumes folder.
    bool isOnDiskImage(const std::filesystem::path& url) const;
    // Throws InstallationError (differentDownload) when the signature is invalid or unreadable.
    Fingerprint signatureFingerprint(const std::filesystem::path& bundle, bool verify) const;

private:
    QCoro::Task<bool> install(std::string appName, std::filesystem::path bundle,
                              std::filesystem::path downloads, std::filesystem::path applications,
                              std::optional<std::filesystem::path>& staging);
    bool matches(const std::filesystem::path& candidate, const Fingerprint& signature) const;
    QCoro::Task<void> tell(std::string message, std::string informativeText);

    platform::ApplicationInstallation& installation_;
    const platform::MainBundle& mainBundle_;
    const platform::RunningApplications& runningApplications_;
    RelocationPrompt& prompt_;
    std::vector<std::string> arguments_;
};

} // namespace qel
