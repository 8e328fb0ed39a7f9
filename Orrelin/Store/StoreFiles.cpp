#include "Orrelin/Store/StoreFiles.h"

#include "PluginCore/Support/Files.h"

#include <sys/stat.h>

namespace qel::storefiles {

void write(const std::filesystem::path& path, std::string_view bytes) {
    files::writeAtomically(path, bytes);
    if (::chmod(path.c_str(), 0600) != 0)
        throw files::FileError(files::FileError::Reason::io, path.string() + ": cannot set permissions");
}

std::string saveFailure(const std::filesystem::path& path, const std::exception& error) {
    return "Die Datei „" + path.filename().string() + "“ konnte nicht gesichert werden. (" + error.what() +
           ")";
}

} // namespace qel::storefiles
