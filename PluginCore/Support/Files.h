#pragma once
// The two ways files are touched: our own files are written whole and atomically, private to
// the user; files from elsewhere are read with a size cap and, where asked, no links.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qel::files {

class FileError : public std::runtime_error {
public:
    enum class Reason { notFound, tooLarge, symbolicLink, notRegularFile, io };
    FileError(Reason reason, const std::string& message) : std::runtime_error(message), reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// Creates the folder and any missing parents with permissions 0700 (existing folders keep theirs).
void createPrivateDirectories(const std::filesystem::path& folder);

// Writes the bytes to `target`: a temporary file created 0600 in the same folder, flushed to
// disk, then renamed over the target. A reader sees the old or the new file, never a mixture.
// Missing parent folders are created 0700. Throws FileError; the target is then unchanged.
void writeAtomically(const std::filesystem::path& target, std::string_view bytes);

struct ReadLimits {
    std::uintmax_t maxBytes = 16 * 1024 * 1024;
    bool refuseSymbolicLinks = true;  // the last path component must not be a link
    bool regularFilesOnly = true;
};

// Reads a whole file from outside within the limits. Throws FileError.
std::string readBounded(const std::filesystem::path& path, const ReadLimits& limits);

// Reads at most the first `count` bytes of a file from outside; a longer file is no error. The link
// and file-type rules of the limits apply, their size cap does not. Throws FileError.
std::string readPrefix(const std::filesystem::path& path, std::size_t count, const ReadLimits& limits);

// The user's home folder: HOME when set and not empty, else the password database's entry, else "/".
std::filesystem::path homeFolder();

// Reads a whole file of our own, without a size cap. Throws FileError.
std::string readWhole(const std::filesystem::path& path);

}  // namespace qel::files
