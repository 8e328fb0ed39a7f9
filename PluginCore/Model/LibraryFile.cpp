#include "PluginCore/Model/LibraryFile.h"

#include "PluginCore/Support/Files.h"

#include <new>
#include <stdexcept>
#include <sys/stat.h>

namespace qel {

namespace fs = std::filesystem;

std::optional<Library> LibraryFile::load(const fs::path& folder) {
    try {
        try {
            // Read a piece at a time: the records, not the bytes as well, are what fill the memory.
            return decodeFile(folder / fileName);
        } catch (const files::FileError& e) {
            if (e.reason() == files::FileError::Reason::notFound)
                return std::nullopt;
            throw LibraryFileError(LibraryFileError::Kind::unreadable, e.what());
        }
    } catch (const json::JsonError& e) {
        throw LibraryFileError(LibraryFileError::Kind::unreadable, e.what());
    } catch (const std::bad_alloc&) {
        // A library too large for the memory left is unreadable here, not the end of the program.
        throw LibraryFileError(LibraryFileError::Kind::unreadable, "not enough memory to read the library");
    } catch (const std::length_error&) {
        throw LibraryFileError(LibraryFileError::Kind::unreadable, "not enough memory to read the library");
    }
}

void LibraryFile::save(const fs::path& folder, const Library& library) {
    std::string encoded = library.encoded();
    try {
        files::createPrivateDirectories(folder);
        const fs::path current = folder / fileName;
        const fs::path previous = folder / previousFileName;
        std::error_code ec;
        if (fs::exists(current, ec)) {
            // The copy is renamed over the old backup: removing that first would leave no backup
            // at all if the process ended in between. A hard link is that copy without reading and
            // writing the bytes again: the write below gives "library.json" a new file.
            if (!files::linkAtomically(current, previous))
                files::writeAtomically(previous, files::readWhole(current));
            if (::chmod(previous.c_str(), 0600) != 0)
                throw files::FileError(files::FileError::Reason::io,
                                       previous.string() + ": cannot set permissions");
        }
        files::writeAtomically(current, encoded);
        if (::chmod(current.c_str(), 0600) != 0)
            throw files::FileError(files::FileError::Reason::io,
                                   current.string() + ": cannot set permissions");
    } catch (const files::FileError& e) {
        throw LibraryFileError(LibraryFileError::Kind::saveFailed, e.what());
    }
}

void LibraryFile::removeAbandonedTemporaries(const fs::path& folder) {
    files::removeAbandonedTemporaries(folder / fileName);
    files::removeAbandonedTemporaries(folder / previousFileName);
}

} // namespace qel
