#pragma once
// The two ways files are touched: our own files are written whole and atomically, private to
// the user; files from elsewhere are read with a size cap and, where asked, no links.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace qel::files {

class FileError : public std::runtime_error {
public:
    enum class Reason { notFound, tooLarge, symbolicLink, notRegularFile, io, notPrivate };
    FileError(Reason reason, const std::string& message) : std::runtime_error(message), reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// Creates the folder and any missing parents with permissions 0700 (existing folders keep theirs).
void createPrivateDirectories(const std::filesystem::path& folder);

// The folder the application puts requests or private files into, checked before each use: created
// 0700 where missing; an existing one must be a folder (no link) owned by this user, and is put back
// to 0700 when group or others may write into it. Throws FileError (notPrivate for a link, another
// owner or what is no folder).
void ensurePrivateFolder(const std::filesystem::path& folder);
// The same check for a folder that must exist already: a missing one throws FileError (notFound).
void checkPrivateFolder(const std::filesystem::path& folder);
// Either check (`create` picks which); a refusal is noted in the diagnostic log and answered with
// false, so the caller can give its own text. Other failures throw FileError.
bool acceptPrivateFolder(const std::filesystem::path& folder, bool create = true);

// Writes the bytes to `target`: a temporary file created 0600 in the same folder, flushed to
// disk, then renamed over the target, and the folder synced so that the new name survives a
// power loss. A reader sees the old or the new file, never a mixture.
// Missing parent folders are created 0700. Throws FileError; the target is then unchanged,
// except when only the sync of the folder failed.
void writeAtomically(const std::filesystem::path& target, std::string_view bytes);

struct ReadLimits {
    std::uintmax_t maxBytes = 16 * 1024 * 1024;
    bool refuseSymbolicLinks = true; // the last path component must not be a link
    bool regularFilesOnly = true;
};

// Reads a whole file from outside within the limits. Throws FileError.
std::string readBounded(const std::filesystem::path& path, const ReadLimits& limits);

// Whether the file from outside at `path` is a regular file, no link, holding exactly `bytes`;
// it is read no further than their size. A missing, linked, larger or different file is false; one
// that is there and cannot be read throws FileError.
bool holdsExactly(const std::filesystem::path& path, std::string_view bytes);

// Reads at most the first `count` bytes of a file from outside; a longer file is no error. The link
// and file-type rules of the limits apply, their size cap does not. Throws FileError.
std::string readPrefix(const std::filesystem::path& path, std::size_t count, const ReadLimits& limits);

// The user's home folder: HOME when set and not empty, else the password database's entry, else "/".
std::filesystem::path homeFolder();

// The path with symbolic links resolved as far as it exists, then standardised ("." and ".."
// removed, no trailing separator); relative paths are taken from the working folder. Absent when
// the existing part cannot be resolved (a loop of links, a folder that cannot be searched).
std::optional<std::filesystem::path> resolvedPath(const std::filesystem::path& path);

// Makes `target` name the regular file `source` as it is now, atomically and durably, without
// copying its bytes: a hard link renamed over `target`. A later writeAtomically of `source`
// replaces that name only, so `target` keeps the old content. False, with nothing changed, where
// the file system cannot link (the caller copies then); other failures throw FileError.
bool linkAtomically(const std::filesystem::path& source, const std::filesystem::path& target);

// Reads a whole file of our own, without a size cap; it is opened without blocking and must be a
// regular file (a link to one is followed). Throws FileError.
std::string readWhole(const std::filesystem::path& path);

// A file of our own read a piece at a time, opened as readWhole opens it: a large file need not
// be in memory whole. Throws FileError.
class PieceReader {
public:
    explicit PieceReader(const std::filesystem::path& path);
    ~PieceReader();
    PieceReader(const PieceReader&) = delete;
    PieceReader& operator=(const PieceReader&) = delete;

    // Fills up to `size` bytes of `buffer`; 0 at the end of the file.
    std::size_t read(char* buffer, std::size_t size);

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

// True for the name of a temporary file that writeAtomically made for `target` (a file name).
bool isAbandonedTemporary(std::string_view name, std::string_view target);
// Removes the temporary files that a write of `target` left behind when its process was killed.
// Only for a caller that knows no write of the target is under way. Errors are ignored.
void removeAbandonedTemporaries(const std::filesystem::path& target);

// A walk through everything below a folder from outside: each folder before its items, the items of
// a folder in byte order of their names. Hidden items (names beginning with ".") are left out, and
// symbolic links are reported but never followed. A folder that cannot be read is handed to the
// error handler and the walk goes on without its items.
class DirectoryWalk {
public:
    enum class Kind { directory, symbolicLink, regularFile, other, unknown };
    struct Item {
        std::filesystem::path path; // the root joined with `relative`
        std::string relative;       // below the root, without a leading "/"
        std::size_t depth = 0;      // 1 for the root's own items
        Kind kind = Kind::unknown;  // unknown when the item's type could not be read
    };
    using ErrorHandler = std::function<void(const std::filesystem::path& item, std::error_code error)>;

    // Opens the root, which must be a folder (a link to one is followed). Throws FileError.
    DirectoryWalk(const std::filesystem::path& root, ErrorHandler onError);
    DirectoryWalk(const DirectoryWalk&) = delete;
    DirectoryWalk& operator=(const DirectoryWalk&) = delete;

    // The next item, or null at the end; valid until the next call.
    const Item* next();
    // The contents of the item last returned are left out.
    void skipDescendants() { descend_ = false; }

private:
    struct Entry {
        std::string name;
        Kind kind;
    };
    struct Folder {
        std::string relative;
        std::size_t depth;
        std::vector<Entry> entries;
        std::size_t position = 0;
    };

    // Reads and sorts the items of an open folder; takes ownership of the descriptor.
    void push(int descriptor, std::string relative, std::size_t depth, const std::filesystem::path& path);

    std::filesystem::path root_;
    ErrorHandler onError_;
    std::vector<Folder> stack_;
    Item current_;
    bool descend_ = false;
};

} // namespace qel::files
