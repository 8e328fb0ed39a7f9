#pragma once
// What moving a downloaded copy of the application into the Applications folder needs of the
// system: the user's folders, volume flags, the translocation lookup, code signatures, the Trash
// and starting another copy.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qel::platform {

class ApplicationInstallation {
public:
    struct VolumeFlags {
        std::optional<bool> readOnly;
        std::optional<bool> local;
    };
    struct LaunchedApplication {
        std::optional<std::filesystem::path> bundleLocation;
        int processIdentifier = 0;
    };
    struct LaunchError {
        std::string description;
    };
    using LaunchResult = std::variant<LaunchedApplication, LaunchError>;

    virtual ~ApplicationInstallation() = default;

    // The user's Downloads folder and the local Applications folder; absent when there is none.
    virtual std::optional<std::filesystem::path> downloadsFolder() const = 0;
    virtual std::optional<std::filesystem::path> applicationsFolder() const = 0;
    // The folder below which removable and disk-image volumes are mounted ("/Volumes").
    virtual std::filesystem::path volumesFolder() const = 0;
    // The read-only and local flags of a mounted volume; absent when they cannot be read.
    virtual std::optional<VolumeFlags> volumeFlags(const std::filesystem::path& volume) const = 0;
    // Where the system copied a freshly downloaded bundle from before running it; absent when it
    // does not know or cannot be asked.
    virtual std::optional<std::filesystem::path>
    translocationOriginal(const std::filesystem::path& bundle) const = 0;
    // The unique code identifier of the bundle's signature (the hash of its code directory), after
    // a strict check of the whole signature when `verify` is true; absent when the bundle is not
    // validly signed or its signature cannot be read.
    virtual std::optional<std::vector<std::uint8_t>> signatureFingerprint(const std::filesystem::path& bundle,
                                                                          bool verify) const = 0;
    // False when the item could not be moved to the Trash.
    virtual bool moveToTrash(const std::filesystem::path& item) = 0;
    // Starts a new instance of the application bundle with the arguments, never handing over to
    // one that already runs. The completion is called exactly once, possibly on another thread.
    virtual void openApplication(const std::filesystem::path& bundle,
                                 const std::vector<std::string>& arguments,
                                 std::function<void(LaunchResult)> completion) = 0;
};

} // namespace qel::platform
