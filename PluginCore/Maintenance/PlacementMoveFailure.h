#pragma once
// Why a placement check or move failed: one of the placement's own refusals, or the system's
// error kept by domain and code, so that a caller can tell a permission failure from the rest.

#include <optional>
#include <stdexcept>
#include <string>

namespace qel {

enum class PlacementMoveError { sourceMissing, destinationExists, unsafePath, sharedBundle };

class PlacementMoveFailure : public std::runtime_error {
public:
    static constexpr const char* posixDomain = "NSPOSIXErrorDomain";
    // The file manager's domain; 513 there is its no-write-permission error.
    static constexpr const char* fileManagerDomain = "NSCocoaErrorDomain";

    explicit PlacementMoveFailure(PlacementMoveError error);
    PlacementMoveFailure(std::string domain, int code, std::string description);
    // The system's error of an errno, with the system's text.
    static PlacementMoveFailure posix(int error);

    const std::optional<PlacementMoveError>& moveError() const { return moveError_; }
    const std::string& domain() const { return domain_; }
    int code() const { return code_; }
    // EACCES or EPERM from the system, or the file manager's no-write-permission error.
    bool isPermissionFailure() const;

    static std::string description(PlacementMoveError error);

private:
    std::optional<PlacementMoveError> moveError_;
    std::string domain_;
    int code_ = 0;
};

} // namespace qel
