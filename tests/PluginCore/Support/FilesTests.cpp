#include "PluginCore/Support/DiagnosticLog.h"
#include "PluginCore/Support/Files.h"
#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qel;
using qel::test::TempDir;
namespace fs = std::filesystem;

TEST(Files, AtomicWriteCreatesPrivateFoldersAndFiles) {
    TempDir dir;
    auto target = dir / "a/b/library.json";
    files::writeAtomically(target, "first");
    EXPECT_EQ(test::readFile(target), "first");
    EXPECT_EQ(test::permissions(target), 0600u);
    EXPECT_EQ(test::permissions(dir / "a"), 0700u);
    EXPECT_EQ(test::permissions(dir / "a/b"), 0700u);
    files::writeAtomically(target, "second");
    EXPECT_EQ(test::readFile(target), "second");
    // No temporary files are left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "a/b"), fs::directory_iterator()), 1);
}

TEST(Files, FailedAtomicWriteLeavesTargetAlone) {
    TempDir dir;
    auto target = dir / "x/file.json";
    files::writeAtomically(target, "kept");
    // A folder in the way of the rename makes the write fail.
    fs::create_directories(dir / "x/blocked.json/inner");
    EXPECT_THROW(files::writeAtomically(dir / "x/blocked.json", "new"), files::FileError);
    EXPECT_EQ(test::readFile(target), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "x"), fs::directory_iterator()), 2);
}

TEST(Files, BoundedReadEnforcesItsLimits) {
    TempDir dir;
    auto file = dir.write("data.txt", "0123456789");
    EXPECT_EQ(files::readBounded(file, {.maxBytes = 10}), "0123456789");
    try {
        files::readBounded(file, {.maxBytes = 9});
        FAIL();
    } catch (const files::FileError& e) {
        EXPECT_EQ(e.reason(), files::FileError::Reason::tooLarge);
    }
    fs::create_symlink(file, dir / "link.txt");
    try {
        files::readBounded(dir / "link.txt", {});
        FAIL();
    } catch (const files::FileError& e) {
        EXPECT_EQ(e.reason(), files::FileError::Reason::symbolicLink);
    }
    EXPECT_EQ(files::readBounded(dir / "link.txt", {.refuseSymbolicLinks = false}), "0123456789");
    try {
        files::readBounded(dir.path(), {});
        FAIL();
    } catch (const files::FileError& e) {
        EXPECT_EQ(e.reason(), files::FileError::Reason::notRegularFile);
    }
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    try {
        files::readBounded(dir / "fifo", {}); // must not block waiting for a writer
        FAIL();
    } catch (const files::FileError& e) {
        EXPECT_EQ(e.reason(), files::FileError::Reason::notRegularFile);
    }
    try {
        files::readBounded(dir / "missing", {});
        FAIL();
    } catch (const files::FileError& e) {
        EXPECT_EQ(e.reason(), files::FileError::Reason::notFound);
    }
}

TEST(Files, PrefixReadTakesTheFirstBytesUnderTheSameRules) {
    TempDir dir;
    auto file = dir.write("data.bin", "0123456789");
    EXPECT_EQ(files::readPrefix(file, 4, {}), "0123");
    EXPECT_EQ(files::readPrefix(file, 64, {}), "0123456789");
    EXPECT_EQ(files::readPrefix(file, 64, {.maxBytes = 2}), "0123456789"); // the size cap plays no part
    fs::create_symlink(file, dir / "link.bin");
    try {
        files::readPrefix(dir / "link.bin", 4, {});
        FAIL();
    } catch (const files::FileError& e) {
        EXPECT_EQ(e.reason(), files::FileError::Reason::symbolicLink);
    }
    EXPECT_EQ(files::readPrefix(dir / "link.bin", 4, {.refuseSymbolicLinks = false}), "0123");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    try {
        files::readPrefix(dir / "fifo", 4, {.refuseSymbolicLinks = false});
        FAIL();
    } catch (const files::FileError& e) {
        EXPECT_EQ(e.reason(), files::FileError::Reason::notRegularFile);
    }
}

TEST(Files, HomeFolderComesFromTheEnvironmentFirst) {
    {
        test::ScopedEnvironment home("HOME", "/Users/anna");
        EXPECT_EQ(files::homeFolder(), fs::path("/Users/anna"));
    }
    test::ScopedEnvironment empty("HOME", "");
    struct passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(files::homeFolder(), fs::path(entry->pw_dir));
}

TEST(DirectoryWalk, ParentsFirstInNameOrderWithoutHiddenItemsOrLinks) {
    TempDir dir;
    dir.write("b/inner/file", "x");
    dir.write("b/.hidden/file", "x");
    dir.write("a", "x");
    dir.write("c/pruned/file", "x");
    dir.write(".dot", "x");
    dir.write("elsewhere/file", "x");
    fs::create_directories(dir / "root");
    for (const char* name : {"a", "b", "c"})
        fs::rename(dir / name, dir / "root" / name);
    fs::create_symlink(dir / "elsewhere", dir / "root/d");

    std::vector<std::string> seen;
    files::DirectoryWalk walk(dir.path().string() + "/root/",
                              [&](const fs::path& item, std::error_code) { ADD_FAILURE() << item; });
    while (const auto* item = walk.next()) {
        seen.push_back(item->relative + " " + std::to_string(item->depth) + " " +
                       std::to_string(static_cast<int>(item->kind)));
        EXPECT_EQ(item->path, dir / "root" / item->relative);
        if (item->relative == "c/pruned")
            walk.skipDescendants();
    }
    using Kind = files::DirectoryWalk::Kind;
    auto line = [](const char* relative, int depth, Kind kind) {
        return std::string(relative) + " " + std::to_string(depth) + " " +
               std::to_string(static_cast<int>(kind));
    };
    EXPECT_EQ(seen, (std::vector<std::string>{
                        line("a", 1, Kind::regularFile), line("b", 1, Kind::directory),
                        line("b/inner", 2, Kind::directory), line("b/inner/file", 3, Kind::regularFile),
                        line("c", 1, Kind::directory), line("c/pruned", 2, Kind::directory),
                        line("d", 1, Kind::symbolicLink)}));
}

TEST(DirectoryWalk, UnreadableRootsThrowAndUnreadableFoldersGoToTheHandler) {
    TempDir dir;
    dir.write("file", "x");
    EXPECT_THROW(files::DirectoryWalk(dir / "file", {}), files::FileError);
    EXPECT_THROW(files::DirectoryWalk(dir / "missing", {}), files::FileError);

    dir.write("root/locked/file", "x");
    dir.write("root/open/file", "x");
    fs::permissions(dir / "root/locked", fs::perms::none);
    auto outcome = test::runUnprivileged(dir.path(), [&] {
        std::string text;
        files::DirectoryWalk walk(dir / "root", [&](const fs::path& item, std::error_code error) {
            text += "error " + item.filename().string() + " " + std::to_string(error.value()) + "\n";
        });
        while (const auto* item = walk.next())
            text += item->relative + "\n";
        return text;
    });
    EXPECT_EQ(outcome, "locked\nerror locked " + std::to_string(EACCES) + "\nopen\nopen/file\n");
}

TEST(Files, OurOwnFilesAreReadOnlyWhenTheyAreRegularFiles) {
    TempDir dir;
    auto file = dir.write("library.json", "{}");
    fs::create_symlink(file, dir / "linked.json");
    EXPECT_EQ(files::readWhole(dir / "linked.json"), "{}");
    // A FIFO without a writer would block a plain open for ever; /dev/zero would never end.
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.json");
    for (const fs::path& path : {dir / "fifo.json", dir / "folder.json", fs::path("/dev/zero")}) {
        try {
            files::readWhole(path);
            ADD_FAILURE() << path;
        } catch (const files::FileError& e) {
            EXPECT_EQ(e.reason(), files::FileError::Reason::notRegularFile) << path;
        }
    }
    try {
        files::readWhole(dir / "missing.json");
        ADD_FAILURE();
    } catch (const files::FileError& e) {
        EXPECT_EQ(e.reason(), files::FileError::Reason::notFound);
    }
}

TEST(Files, OnlyTheTemporariesOfAKilledWriteOfThatFileAreRemoved) {
    TempDir dir;
    const std::vector<std::string> ours{".library.json.abcdefghij12.tmp", ".library.json.000000000000.tmp"};
    const std::vector<std::string> kept{".library.json.short.tmp",
                                        ".library.json.abcdefghij12.tmpx",
                                        ".library.previous.json.abcdefghij12.tmp",
                                        "library.json",
                                        ".other.json.abcdefghij12.tmp",
                                        ".library.json.ABCDEFGHIJ12.tmp"};
    for (const auto& name : ours)
        dir.write(name, "partial");
    for (const auto& name : kept)
        dir.write(name, "keep");
    // A folder or a link of that name is nothing we wrote; a link's target stays too.
    fs::create_directory(dir / ".library.json.folder000000.tmp");
    auto outside = dir.write("outside/target", "elsewhere");
    fs::create_symlink(outside, dir / ".library.json.link00000000.tmp");

    files::removeAbandonedTemporaries(dir / "library.json");
    for (const auto& name : ours)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir / ".library.json.folder000000.tmp"));
    EXPECT_TRUE(fs::is_symlink(dir / ".library.json.link00000000.tmp"));
    EXPECT_EQ(test::readFile(outside), "elsewhere");
}

// Folders the application puts requests into: a shared one of ours is made private again, and a
// link, a file or another user's folder is refused (noted in the diagnostic log), never used.
TEST(Files, APrivateFolderIsCreatedPutRightOrRefused) {
    TempDir dir;
    std::vector<std::string> notes;
    auto previous = diagnostics::setListener([&](const std::string& text) { notes.push_back(text); });

    files::ensurePrivateFolder(dir / "new/exchange");
    EXPECT_EQ(test::permissions(dir / "new/exchange"), 0700u);

    fs::create_directory(dir / "shared");
    fs::permissions(dir / "shared", fs::perms(0777));
    EXPECT_TRUE(files::acceptPrivateFolder(dir / "shared", false));
    EXPECT_EQ(test::permissions(dir / "shared"), 0700u);

    fs::create_symlink(dir / "shared", dir / "link");
    { std::ofstream(dir / "file") << "x"; }
    for (const char* name : {"link", "file"}) {
        EXPECT_FALSE(files::acceptPrivateFolder(dir / name)) << name;
        EXPECT_FALSE(files::acceptPrivateFolder(dir / name, false)) << name;
    }
    EXPECT_THROW(files::checkPrivateFolder(dir / "missing"), files::FileError);
    EXPECT_FALSE(fs::exists(dir / "missing"));

    if (::geteuid() == 0) {
        // Only root can hand a folder to another user; elsewhere that case cannot be staged.
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        fs::create_directory(dir / "foreign");
        fs::permissions(dir / "foreign", fs::perms(0777));
        ASSERT_EQ(::chown((dir / "foreign").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        EXPECT_FALSE(files::acceptPrivateFolder(dir / "foreign"));
        EXPECT_EQ(test::permissions(dir / "foreign"), 0777u) << "another user's folder is left as it is";
    }
    EXPECT_GE(notes.size(), 4u);
    for (const auto& note : notes)
        EXPECT_NE(note.find("folder refused"), std::string::npos) << note;
    diagnostics::setListener(std::move(previous));
}
