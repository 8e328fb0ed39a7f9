#pragma once
// Where the store keeps its library: the folder "QELOrrelin" in the user's data folder, or in a
// test build the folder that the environment names for a separate test library.

#include <QSettings>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace qel {

struct StoreLocations {
    static constexpr const char* folderName = "QELOrrelin";
    static constexpr const char* testFolderVariable = "QELTestingLibraryDirectory";

    // The XDG data folder: $XDG_DATA_HOME when it is an absolute path, else "~/.local/share".
    static std::filesystem::path dataHome();
    // "QELOrrelin" in the data folder.
    static std::filesystem::path defaultFolder();

    // The folder a store over `directory` keeps its library in: `directory` when given, else the
    // test library folder, else the default one.
    static std::filesystem::path libraryFolder(const std::optional<std::filesystem::path>& directory);

    // The test library folder: only for an identifier that ends with ".qa", and only for a value
    // that begins with "/".
    static std::optional<std::filesystem::path> testFolder(std::string_view identifier, const char* value);
    // The same with this build's identifier and the process environment.
    static std::optional<std::filesystem::path> testFolder();

    // The application's user defaults: organisation "qelmedia", this build's identifier, the
    // native format ("~/.config/qelmedia/<identifier>.conf").
    static std::unique_ptr<QSettings> standardPreferences();
};

} // namespace qel
