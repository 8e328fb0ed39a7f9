#include "PluginCore/Maintenance/Unused/Trash.h"

#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

namespace fs = std::filesystem;

namespace {

constexpr int maxNames = 10'000;

std::string systemReason(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return "Keine Berechtigung.";
    case EROFS:
        return "Das Laufwerk ist schreibgeschützt.";
    case ENOSPC:
        return "Auf dem Laufwerk ist kein Platz mehr.";
    case EBUSY:
        return "Die Datei wird gerade verwendet.";
    case EINVAL:
        return "Das Dateisystem kann nicht verschieben, ohne zu überschreiben.";
    default:
        return "Das System meldet: " + std::string(std::strerror(error)) + ".";
    }
}

// A folder of the trash: created 0700 where missing, never a link.
void ensureFolder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw TrashError("Der Papierkorb konnte nicht angelegt werden. " + systemReason(errno));
    struct stat facts {};
    if (::lstat(folder.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode))
        throw TrashError("Der Papierkorb ist kein gewöhnlicher Ordner.");
}

std::string candidateName(const fs::path& item, int number) {
    if (number == 1)
        return item.filename().string();
    return item.stem().string() + " " + std::to_string(number) + item.extension().string();
}

// Every piece of the path escaped as an address does, the separators kept.
std::string escapedPath(const fs::path& path) {
    std::string escaped;
    for (const auto& piece : path) {
        const std::string name = piece.string();
        if (name == "/")
            continue;
        escaped += "/" + text::percentEncoded(name);
    }
    return escaped.empty() ? "/" : escaped;
}

} // namespace

Trash Trash::home() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative value is invalid by the base directory rules and so ignored.
    if (data && *data == '/')
        return Trash(fs::path(data) / "Trash");
    return Trash(files::homeFolder() / ".local" / "share" / "Trash");
}

std::string Trash::info(const fs::path& item, std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + escapedPath(item) + "\nDeletionDate=" + date + "\n";
}

fs::path Trash::moveToTrash(const fs::path& item, std::chrono::system_clock::time_point now) const {
    if (!item.is_absolute())
        throw TrashError("Der Pfad ist nicht vollständig.");
    struct stat facts {};
    if (::lstat(item.c_str(), &facts) != 0)
        throw TrashError(errno == ENOENT ? "Die Datei ist nicht mehr vorhanden." : systemReason(errno));
    if (S_ISLNK(facts.st_mode))
        throw TrashError("Verknüpfungen werden nicht in den Papierkorb verschoben.");

    std::error_code error;
    fs::create_directories(folder_.parent_path(), error);
    ensureFolder(folder_);
    const fs::path filesFolder = folder_ / "files";
    const fs::path infoFolder = folder_ / "info";
    ensureFolder(filesFolder);
    ensureFolder(infoFolder);

    struct stat trashFacts {};
    if (::stat(filesFolder.c_str(), &trashFacts) != 0)
        throw TrashError("Der Papierkorb ist nicht erreichbar. " + systemReason(errno));
    // Only a rename keeps the bundle whole and undoable; across devices it would be a copy.
    if (trashFacts.st_dev != facts.st_dev)
        throw TrashError("Die Datei liegt auf einem anderen Laufwerk als der Papierkorb.");

    const std::string description = info(item, now);
    for (int number = 1; number <= maxNames; ++number) {
        const std::string name = candidateName(item, number);
        const fs::path infoFile = infoFolder / (name + ".trashinfo");
        const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            throw TrashError("Der Papierkorb ist nicht beschreibbar. " + systemReason(errno));
        }
        const bool written =
            ::write(fd, description.data(), description.size()) == static_cast<ssize_t>(description.size()) &&
            ::fsync(fd) == 0;
        ::close(fd);
        if (!written) {
            ::unlink(infoFile.c_str());
            throw TrashError("Der Papierkorb ist nicht beschreibbar.");
        }
        const fs::path target = filesFolder / name;
        if (::renameat2(AT_FDCWD, item.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        const int failure = errno;
        ::unlink(infoFile.c_str());
        // An item without its info under that name: the next number.
        if (failure == EEXIST)
            continue;
        if (failure == EXDEV)
            throw TrashError("Die Datei liegt auf einem anderen Laufwerk als der Papierkorb.");
        throw TrashError(systemReason(failure));
    }
    throw TrashError("Im Papierkorb ist kein freier Name mehr.");
}

} // namespace qel
