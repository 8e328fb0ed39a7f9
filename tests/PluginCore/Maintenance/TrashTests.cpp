#include "PluginCore/Maintenance/Unused/Trash.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;

namespace {

std::chrono::system_clock::time_point someTime() {
    return std::chrono::system_clock::from_time_t(1'772'000'000);
}

dev_t deviceOf(const fs::path& path) {
    struct stat facts {};
    return ::stat(path.c_str(), &facts) == 0 ? facts.st_dev : 0;
}

} // namespace

TEST(Trash, MovesABundleBesideItsInfoAndNeverOverwrites) {
    TempDir home;
    ScopedEnvironment data("XDG_DATA_HOME", (home / "data").string());
    const Trash trash = Trash::home();
    EXPECT_EQ(trash.folder(), home / "data/Trash");

    const fs::path vst3 = home / "Library/Audio/Plug-Ins/VST3";
    home.write("Library/Audio/Plug-Ins/VST3/Old Echo.vst3/Contents/Info.plist", "first");
    const auto first = trash.moveToTrash(vst3 / "Old Echo.vst3", someTime());
    EXPECT_EQ(first, home / "data/Trash/files/Old Echo.vst3");
    EXPECT_FALSE(fs::exists(vst3 / "Old Echo.vst3"));
    EXPECT_EQ(readFile(first / "Contents/Info.plist"), "first");
    const std::string info = readFile(home / "data/Trash/info/Old Echo.vst3.trashinfo");
    EXPECT_EQ(info, Trash::info(vst3 / "Old Echo.vst3", someTime()));
    EXPECT_NE(info.find("[Trash Info]\nPath=" + (vst3.string()) + "/Old%20Echo.vst3\nDeletionDate="),
              std::string::npos)
        << info;
    EXPECT_EQ(permissions(home / "data/Trash/files"), 0700u);

    // The same name again, and a name whose item lies in the trash without its info.
    home.write("Library/Audio/Plug-Ins/VST3/Old Echo.vst3/Contents/Info.plist", "second");
    home.write("data/Trash/files/Old Echo 2.vst3", "left behind");
    const auto second = trash.moveToTrash(vst3 / "Old Echo.vst3", someTime());
    EXPECT_EQ(second, home / "data/Trash/files/Old Echo 3.vst3");
    EXPECT_EQ(readFile(first / "Contents/Info.plist"), "first");
    EXPECT_EQ(readFile(home / "data/Trash/files/Old Echo 2.vst3"), "left behind");
    EXPECT_FALSE(fs::exists(home / "data/Trash/info/Old Echo 2.vst3.trashinfo"));
    EXPECT_TRUE(fs::exists(home / "data/Trash/info/Old Echo 3.vst3.trashinfo"));
}

TEST(Trash, RefusesLinksMissingItemsAndOtherDevices) {
    TempDir home;
    const Trash trash(home / "Trash");
    fs::create_directories(home / "Real.vst3");
    fs::create_directory_symlink(home / "Real.vst3", home / "Link.vst3");
    const auto refused = [&](const fs::path& item) -> std::string {
        try {
            trash.moveToTrash(item, someTime());
        } catch (const TrashError& error) {
            return error.what();
        }
        return {};
    };
    EXPECT_EQ(refused(home / "Link.vst3"), "Verknüpfungen werden nicht in den Papierkorb verschoben.");
    EXPECT_TRUE(fs::is_symlink(home / "Link.vst3"));
    EXPECT_EQ(refused(home / "Gone.vst3"), "Die Datei ist nicht mehr vorhanden.");

    // /dev/shm is a memory file system of its own wherever it exists.
    const fs::path shm = "/dev/shm";
    if (!fs::is_directory(shm) || deviceOf(shm) == deviceOf(home.path()))
        GTEST_SKIP() << "no second device to try";
    const fs::path other = shm / ("qel-trash-" + std::to_string(::getpid()) + ".vst3");
    fs::create_directories(other);
    EXPECT_EQ(refused(other), "Die Datei liegt auf einem anderen Laufwerk als der Papierkorb.");
    EXPECT_TRUE(fs::is_directory(other)) << "nothing was copied or removed";
    EXPECT_TRUE(fs::is_empty(home / "Trash/info"));
    fs::remove_all(other);
}
