#pragma once
// The companion's single-instance lock: an exclusive advisory lock on a file in the user's private
// runtime folder, held for the life of the process. Its content is never read or written.

#include <filesystem>
#include <optional>

namespace qel {

class CompanionLock {
public:
    static constexpr const char* fileName = "ch.qelmedia.vellumo.quickstarter.lock";

    // The lock file's place: $XDG_RUNTIME_DIR; absent without one (never a shared folder).
    static std::optional<std::filesystem::path> defaultPath();
    // Absent when the file cannot be opened (created 0600, no symbolic link followed) or another
    // process holds the lock.
    static std::optional<CompanionLock> take(const std::filesystem::path& path);

    CompanionLock(CompanionLock&& other) noexcept;
    CompanionLock& operator=(CompanionLock&&) = delete;
    ~CompanionLock();

private:
    explicit CompanionLock(int descriptor) : descriptor_(descriptor) {}
    int descriptor_ = -1;
};

} // namespace qel
