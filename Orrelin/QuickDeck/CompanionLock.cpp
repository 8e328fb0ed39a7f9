/*
 * Ties an flock on the opened file to the object's life through descriptor_.
 */
#include "Orrelin/QuickDeck/CompanionLock.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qel {

std::optional<std::filesystem::path> CompanionLock::defaultPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/')
        return std::nullopt;
    return std::filesystem::path(runtime) / fileName;
}

std::optional<CompanionLock> CompanionLock::take(const std::filesystem::path& path) {
    // O_CLOEXEC keeps started programs from inheriting the descriptor, which would hold the lock
    // after this process ends.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return std::nullopt;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return std::nullopt;
    }
    return CompanionLock(descriptor);
}

CompanionLock::CompanionLock(CompanionLock&& other) noexcept : descriptor_(other.descriptor_) {
    // Marks the source as empty, or its destructor would close the descriptor and release the
    // lock.
    other.descriptor_ = -1;
}

CompanionLock::~CompanionLock() {
    // Closing releases the lock; the file stays.
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

} // namespace qel
