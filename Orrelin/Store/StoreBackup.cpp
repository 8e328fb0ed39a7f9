// Library backups: merging a checked backup into the library and writing the library as one.

#include "Orrelin/Store/Store.h"
#include "PluginCore/Backup/LibraryBackup.h"
#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/Support/Files.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace qel {

bool Store::mergeBackup(const Library& backup) {
    Library previous = document_->library();
    queries_->dropSearchMemo();
    document_->setLibrary(LibraryBackup::merging(backup, document_->library()));
    Library regrouped = document_->library();
    PluginGrouping::consolidate(regrouped, {});
    document_->setLibrary(std::move(regrouped));
    if (!document_->save()) {
        document_->setLibrary(std::move(previous));
        return false;
    }
    notices_->setStatus("Sicherung ergänzt. Vorhandene Einträge wurden beibehalten.");
    return true;
}

void Store::exportBackup(const std::filesystem::path& file) const {
    files::writeAtomically(file, document_->library().encoded());
    if (::chmod(file.c_str(), 0600) != 0)
        throw files::FileError(files::FileError::Reason::io, file.string() + ": " + std::strerror(errno));
}

} // namespace qel
