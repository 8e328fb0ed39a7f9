#pragma once
// The desktop's trash (the freedesktop.org layout): the item is renamed into "files" beside a
// ".trashinfo" in "info" that remembers where it came from and when. Only the home trash is used,
// so an item on another device than the trash is refused rather than copied; a link is refused;
// nothing in the trash is ever overwritten (a name taken there gets a number).

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace qel {

// The German reason a move to the trash was refused.
class TrashError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Trash {
public:
    // "$XDG_DATA_HOME/Trash", or "~/.local/share/Trash" without it, read at each call.
    static Trash home();
    explicit Trash(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }

    // The item's new place in "files". Throws TrashError; the item then stays where it was.
    std::filesystem::path moveToTrash(const std::filesystem::path& item,
                                      std::chrono::system_clock::time_point now) const;

    // The ".trashinfo" text for an item deleted at that (local) time.
    static std::string info(const std::filesystem::path& item, std::chrono::system_clock::time_point now);

private:
    std::filesystem::path folder_;
};

} // namespace qel
