#include "Orrelin/Store/StoreLocations.h"

#include "Orrelin/Support/PrivateSettings.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Text.h"

#include <cstdlib>

namespace qel {

namespace fs = std::filesystem;

fs::path StoreLocations::dataHome() {
    const char* configured = std::getenv("XDG_DATA_HOME");
    if (configured && *configured == '/')
        return fs::path(configured);
    return files::homeFolder() / ".local" / "share";
}

fs::path StoreLocations::defaultFolder() {
    return dataHome() / folderName;
}

fs::path StoreLocations::libraryFolder(const std::optional<fs::path>& directory) {
    if (directory)
        return *directory;
    return testFolder().value_or(defaultFolder());
}

std::optional<fs::path> StoreLocations::testFolder(std::string_view identifier, const char* value) {
    if (!text::endsWith(identifier, ".qa") || !value || *value != '/')
        return std::nullopt;
    return fs::path(value);
}

std::optional<fs::path> StoreLocations::testFolder() {
    return testFolder(QEL_APP_IDENTIFIER, std::getenv(testFolderVariable));
}

std::unique_ptr<QSettings> StoreLocations::standardPreferences() {
    auto settings =
        std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("qelmedia"),
                                    QStringLiteral(QEL_APP_IDENTIFIER));
    keepSettingsPrivate(*settings);
    return settings;
}

} // namespace qel
