#include "Orrelin/Support/PrivateSettings.h"

#include "PluginCore/Support/Files.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

void keepSettingsPrivate(const QSettings& settings) {
    const std::filesystem::path file = settings.fileName().toStdString();
    if (file.empty() || !file.is_absolute())
        return;
    try {
        files::createPrivateDirectories(file.parent_path());
    } catch (const std::exception&) {
        return;
    }
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    (void)::fchmod(fd, 0600);
    ::close(fd);
}

} // namespace qel
