// The checks and the move of a placement's bundle. Nothing here follows a symbolic link, and the
// rename is the only step that touches the bundle: it happens whole or not at all.

#include "PluginCore/Maintenance/PluginFilePlacement.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <system_error>

namespace qel {
namespace fs = std::filesystem;

namespace {

// True for a real folder, false for anything else there (a link included), none when nothing is.
std::optional<bool> directoryStatus(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw PlacementMoveFailure::posix(errno);
    }
    return S_ISDIR(info.st_mode);
}

void validatePath(const fs::path& folder, bool allowMissing) {
    fs::path walked = "/";
    for (const fs::path& component : folder.relative_path()) {
        if (component.empty())
            continue;
        walked /= component;
        const auto status = directoryStatus(walked);
        if (!status) {
            if (allowMissing)
                return;
            throw PlacementMoveFailure(PlacementMoveError::unsafePath);
        }
        if (!*status)
            throw PlacementMoveFailure(PlacementMoveError::unsafePath);
    }
}

} // namespace

void PluginFilePlacement::validateBeforeMove() const {
    if (!source().is_absolute() || !destination().is_absolute())
        throw PlacementMoveFailure(PlacementMoveError::unsafePath);
    validatePath(source().parent_path(), false);
    validatePath(destination().parent_path(), true);
    const auto from = directoryStatus(source());
    if (!from)
        throw PlacementMoveFailure(PlacementMoveError::sourceMissing);
    if (!*from)
        throw PlacementMoveFailure(PlacementMoveError::unsafePath);
    if (directoryStatus(destination()))
        throw PlacementMoveFailure(PlacementMoveError::destinationExists);
}

void PluginFilePlacement::move() const {
    validateBeforeMove();
    std::error_code error;
    fs::create_directories(destination().parent_path(), error);
    if (error) {
        if (error.value() == EACCES || error.value() == EPERM)
            throw PlacementMoveFailure(PlacementMoveFailure::fileManagerDomain, 513,
                                       "Du hast keine Berechtigung, in diesem Ordner etwas anzulegen.");
        throw PlacementMoveFailure::posix(error.value());
    }
    validateBeforeMove();
    if (::renameat2(AT_FDCWD, source().c_str(), AT_FDCWD, destination().c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST)
            throw PlacementMoveFailure(PlacementMoveError::destinationExists);
        throw PlacementMoveFailure::posix(errno);
    }
}

} // namespace qel
