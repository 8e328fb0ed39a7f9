#include "PluginCore/Support/Files.h"

#include "PluginCore/Support/DiagnosticLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace qel::files {

namespace fs = std::filesystem;

namespace {

std::string describe(const fs::path& path, int error) {
    return path.string() + ": " + std::strerror(error);
}

[[noreturn]] void fail(const fs::path& path, int error) {
    throw FileError(error == ENOENT ? FileError::Reason::notFound : FileError::Reason::io,
                    describe(path, error));
}

std::string randomSuffix() {
    static const char* alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, 35);
    std::string s;
    for (int i = 0; i < 12; ++i)
        s.push_back(alphabet[pick(generator)]);
    return s;
}

// `expected` is the size the file had when it was opened: reserving it spares the copies and the
// spare capacity of a growing buffer, up to the file's size again on a large file.
std::string readAll(int fd, const fs::path& path, std::uintmax_t cap, std::uintmax_t expected = 0) {
    std::string out;
    if (expected > 0 && expected <= cap) {
        try {
            out.reserve(static_cast<std::size_t>(expected));
        } catch (const std::bad_alloc&) {
            ::close(fd);
            throw;
        }
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int error = errno;
            ::close(fd);
            fail(path, error);
        }
        if (n == 0)
            break;
        if (out.size() + static_cast<size_t>(n) > cap) {
            ::close(fd);
            throw FileError(FileError::Reason::tooLarge,
                            path.string() + ": file is larger than the allowed size");
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

} // namespace

void createPrivateDirectories(const fs::path& folder) {
    if (folder.empty())
        return;
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return;
    createPrivateDirectories(folder.parent_path() == folder ? fs::path() : folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        fail(folder, errno);
    if (!fs::is_directory(folder, ec))
        throw FileError(FileError::Reason::io, folder.string() + ": not a folder");
}

void ensurePrivateFolder(const fs::path& folder) {
    struct stat existing {};
    if (::lstat(folder.c_str(), &existing) != 0)
        createPrivateDirectories(folder);
    checkPrivateFolder(folder);
}

bool acceptPrivateFolder(const fs::path& folder, bool create) {
    try {
        if (create)
            ensurePrivateFolder(folder);
        else
            checkPrivateFolder(folder);
        return true;
    } catch (const FileError& error) {
        if (error.reason() != FileError::Reason::notPrivate)
            throw;
        diagnostics::note(std::string("folder refused: ") + error.what());
        return false;
    }
}

void checkPrivateFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP || error == ENOTDIR)
            throw FileError(FileError::Reason::notPrivate, folder.string() + ": not a folder of this user");
        fail(folder, error);
    }
    struct stat info {};
    const bool read = ::fstat(fd, &info) == 0;
    const int error = errno;
    if (read && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        ::close(fd);
        throw FileError(FileError::Reason::notPrivate, folder.string() + ": permissions cannot be set");
    }
    ::close(fd);
    if (!read)
        fail(folder, error);
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        throw FileError(FileError::Reason::notPrivate, folder.string() + ": owned by another user");
}

namespace {

// The folder holds a new name: until it reaches the disk, a power loss can bring back the old
// file. File systems that cannot sync a folder say so with EINVAL; that is no failure.
void syncFolder(const fs::path& folder, const fs::path& target) {
    int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        int synced = ::fsync(folderDescriptor);
        int error = errno;
        ::close(folderDescriptor);
        if (synced != 0 && error == EIO)
            fail(target, error);
    }
}

} // namespace

bool linkAtomically(const fs::path& source, const fs::path& target) {
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    // The bytes shared must be on the disk already, whoever wrote them.
    int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        fail(source, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    if (::fsync(fd) != 0 && errno != EINVAL) {
        int error = errno;
        ::close(fd);
        fail(source, error);
    }
    ::close(fd);
    fs::path temporary;
    bool linked = false;
    for (int attempt = 0; attempt < 16 && !linked; ++attempt) {
        temporary = folder / ("." + target.filename().string() + "." + randomSuffix() + ".tmp");
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            linked = true;
        } else if (errno != EEXIST) {
            // No hard links here (another device, a file system without them, a link limit).
            if (errno == EXDEV || errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK || errno == ENOSYS)
                return false;
            fail(temporary, errno);
        }
    }
    if (!linked)
        fail(temporary, EEXIST);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        fail(target, error);
    }
    syncFolder(folder, target);
    return true;
}

void writeAtomically(const fs::path& target, std::string_view bytes) {
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    createPrivateDirectories(folder);

    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        std::string name(".");
        name += target.filename().string();
        name += '.';
        name += randomSuffix();
        name += ".tmp";
        temporary = folder / name;
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST)
            fail(temporary, errno);
    }
    if (fd < 0)
        fail(temporary, EEXIST);
    // The umask can only narrow 0600; make it exact.
    ::fchmod(fd, 0600);

    auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        fail(target, error);
    };
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            abandon(errno);
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0)
        abandon(errno);
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        fail(target, error);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        fail(target, error);
    }
    syncFolder(folder, target);
}

bool isAbandonedTemporary(std::string_view name, std::string_view target) {
    // "." + target + "." + twelve characters + ".tmp", as writeAtomically names them.
    constexpr std::size_t suffixLength = 12;
    const std::size_t expected = 1 + target.size() + 1 + suffixLength + 4;
    if (name.size() != expected || !name.starts_with('.') || !name.ends_with(".tmp"))
        return false;
    if (name.substr(1, target.size()) != target || name[1 + target.size()] != '.')
        return false;
    for (char c : name.substr(2 + target.size(), suffixLength))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

void removeAbandonedTemporaries(const fs::path& target) {
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    const std::string name = target.filename().string();
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return;
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(listing))
        if (isAbandonedTemporary(entry->d_name, name))
            found.emplace_back(entry->d_name);
    const int descriptor = ::dirfd(listing);
    for (const std::string& item : found) {
        // Only regular files of ours: never a link's target, never a folder.
        struct stat info {};
        if (::fstatat(descriptor, item.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            ::unlinkat(descriptor, item.c_str(), 0);
    }
    ::closedir(listing);
}

namespace {

// Opens a file from outside under the link and file-type rules; `info` receives its attributes.
int openChecked(const fs::path& path, const ReadLimits& limits, struct stat& info) {
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    if (limits.refuseSymbolicLinks)
        flags |= O_NOFOLLOW;
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        if (errno == ELOOP && limits.refuseSymbolicLinks)
            throw FileError(FileError::Reason::symbolicLink, path.string() + ": is a symbolic link");
        fail(path, errno);
    }
    if (::fstat(fd, &info) != 0) {
        int error = errno;
        ::close(fd);
        fail(path, error);
    }
    if (limits.regularFilesOnly && !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw FileError(FileError::Reason::notRegularFile, path.string() + ": not a regular file");
    }
    // Back to blocking reads now that we know it is no FIFO waiting for a writer (a regular file
    // never blocks, so it needs no change).
    if (!S_ISREG(info.st_mode))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

std::string readBounded(const fs::path& path, const ReadLimits& limits) {
    struct stat info {};
    int fd = openChecked(path, limits, info);
    if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > limits.maxBytes) {
        ::close(fd);
        throw FileError(FileError::Reason::tooLarge,
                        path.string() + ": file is larger than the allowed size");
    }
    return readAll(fd, path, limits.maxBytes,
                   S_ISREG(info.st_mode) ? static_cast<std::uintmax_t>(info.st_size) : 0);
}

bool holdsExactly(const fs::path& path, std::string_view bytes) {
    try {
        return readBounded(path, {bytes.size(), true, true}) == bytes;
    } catch (const FileError& e) {
        if (e.reason() == FileError::Reason::io)
            throw;
        return false;
    }
}

std::string readPrefix(const fs::path& path, std::size_t count, const ReadLimits& limits) {
    struct stat info {};
    int fd = openChecked(path, limits, info);
    std::string out(count, '\0');
    size_t filled = 0;
    while (filled < count) {
        ssize_t n = ::read(fd, out.data() + filled, count - filled);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int error = errno;
            ::close(fd);
            fail(path, error);
        }
        if (n == 0)
            break;
        filled += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(filled);
    return out;
}

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home);
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return fs::path(found->pw_dir);
    return fs::path("/");
}

std::optional<fs::path> resolvedPath(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    if (error)
        return std::nullopt;
    resolved = resolved.lexically_normal();
    if (!resolved.has_filename() && resolved.has_relative_path())
        resolved = resolved.parent_path();
    return resolved;
}

std::string readWhole(const fs::path& path) {
    // A FIFO or device in a file's place would block the reader for ever.
    return readBounded(path,
                       {.maxBytes = UINTMAX_MAX, .refuseSymbolicLinks = false, .regularFilesOnly = true});
}

PieceReader::PieceReader(const fs::path& path) : path_(path) {
    struct stat info {};
    fd_ = openChecked(path, {.maxBytes = UINTMAX_MAX, .refuseSymbolicLinks = false, .regularFilesOnly = true},
                      info);
}

PieceReader::~PieceReader() {
    ::close(fd_);
}

std::size_t PieceReader::read(char* buffer, std::size_t size) {
    for (;;) {
        ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            fail(path_, errno);
    }
}

namespace {

DirectoryWalk::Kind kindOf(unsigned char type) {
    switch (type) {
    case DT_DIR:
        return DirectoryWalk::Kind::directory;
    case DT_LNK:
        return DirectoryWalk::Kind::symbolicLink;
    case DT_REG:
        return DirectoryWalk::Kind::regularFile;
    case DT_UNKNOWN:
        return DirectoryWalk::Kind::unknown;
    default:
        return DirectoryWalk::Kind::other;
    }
}

DirectoryWalk::Kind kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return DirectoryWalk::Kind::directory;
    if (S_ISLNK(mode))
        return DirectoryWalk::Kind::symbolicLink;
    if (S_ISREG(mode))
        return DirectoryWalk::Kind::regularFile;
    return DirectoryWalk::Kind::other;
}

} // namespace

DirectoryWalk::DirectoryWalk(const fs::path& root, ErrorHandler onError) : onError_(std::move(onError)) {
    std::string text = root.string();
    while (text.size() > 1 && text.ends_with('/'))
        text.pop_back();
    root_ = text;
    int descriptor = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        fail(root_, errno);
    push(descriptor, std::string(), 0, root_);
}

void DirectoryWalk::push(int descriptor, std::string relative, std::size_t depth, const fs::path& path) {
    DIR* folder = ::fdopendir(descriptor);
    if (!folder) {
        int error = errno;
        ::close(descriptor);
        if (onError_)
            onError_(path, std::error_code(error, std::system_category()));
        return;
    }
    Folder frame{std::move(relative), depth, {}, 0};
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (!entry) {
            if (errno != 0 && onError_)
                onError_(path, std::error_code(errno, std::system_category()));
            break;
        }
        const char* name = entry->d_name;
        if (name[0] == '.')
            continue; // hidden, and "." and ".."
        Kind kind = kindOf(entry->d_type);
        if (kind == Kind::unknown) {
            struct stat status {};
            if (::fstatat(::dirfd(folder), name, &status, AT_SYMLINK_NOFOLLOW) == 0)
                kind = kindOf(status.st_mode);
        }
        frame.entries.push_back({name, kind});
    }
    ::closedir(folder);
    std::sort(frame.entries.begin(), frame.entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    stack_.push_back(std::move(frame));
}

const DirectoryWalk::Item* DirectoryWalk::next() {
    // Enter the folder returned last, unless it was pruned. A link is never entered, also when it
    // has been put in a folder's place since it was listed.
    if (descend_) {
        descend_ = false;
        int descriptor = ::open(current_.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor >= 0) {
            push(descriptor, current_.relative, current_.depth, current_.path);
        } else if (!(current_.kind == Kind::unknown && (errno == ENOTDIR || errno == ELOOP))) {
            if (onError_)
                onError_(current_.path, std::error_code(errno, std::system_category()));
        }
    }
    while (!stack_.empty()) {
        Folder& folder = stack_.back();
        if (folder.position == folder.entries.size()) {
            stack_.pop_back();
            continue;
        }
        Entry& entry = folder.entries[folder.position++];
        current_.relative = folder.relative.empty() ? entry.name : folder.relative + "/" + entry.name;
        current_.path = root_ / current_.relative;
        current_.depth = folder.depth + 1;
        current_.kind = entry.kind;
        descend_ = entry.kind == Kind::directory || entry.kind == Kind::unknown;
        return &current_;
    }
    return nullptr;
}

} // namespace qel::files
