// The scratch copy of a test session: made in a folder only we can enter, removed the same way.

#include "PluginCore/ProTools/ProToolsCaptureScratch.h"

#include "PluginCore/ProTools/ProToolsCaptureStop.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Support/Uuid.h"

#include <cerrno>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace qel {

namespace fs = std::filesystem;

namespace {

constexpr const char* baseNamePrefix = "QEL AAX ";
constexpr const char* notASession = "Wähle die PTX-Datei einer separaten Testsession ohne Audiomedien.";
constexpr const char* notOpened = "Die Testkopie konnte nicht in Pro Tools geöffnet werden.";

void removeQuietly(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

} // namespace

ProToolsCaptureScratch ProToolsCaptureScratch::prepare(const fs::path& source, platform::Workspace& workspace,
                                                       const fs::path& temporaryFolder) {
    if (text::lowercased(source.extension().string()) != ".ptx")
        throw ProToolsCaptureStop(std::string(notASession));
    // A folder or package named ".ptx" is no session file; an unreadable status is the file system's error.
    if (!fs::is_regular_file(fs::status(source)))
        throw ProToolsCaptureStop(std::string(notASession));

    const std::string baseName = baseNamePrefix + text::lowercased(Uuid::random().string());
    const fs::path folder = temporaryFolder / baseName;
    const fs::path file = folder / (baseName + ".ptx");
    // No intermediate folders, and never a folder someone else made for us.
    if (::mkdir(folder.c_str(), 0700) != 0)
        throw fs::filesystem_error("mkdir", folder, std::error_code(errno, std::generic_category()));
    // The umask only takes bits away; set the mode exactly all the same.
    std::error_code modeError;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, modeError);
    try {
        fs::copy_file(source, file);
    } catch (...) {
        removeQuietly(folder);
        throw;
    }
    if (!workspace.open({file.string()}, std::nullopt)) {
        removeQuietly(folder);
        throw ProToolsCaptureStop(std::string(notOpened));
    }
    return ProToolsCaptureScratch{file};
}

bool ProToolsCaptureScratch::discard() const noexcept {
    try {
        const fs::path folder = session.parent_path();
        const std::string name = folder.filename().string();
        if (!name.starts_with(baseNamePrefix) || session.filename().string() != name + ".ptx")
            return false;
        struct stat info {};
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
            (info.st_mode & 0777) != 0700)
            return false;
        std::error_code error;
        fs::remove_all(folder, error);
        return !error;
    } catch (...) {
        return false;
    }
}

} // namespace qel
