#include "PluginCore/Support/Files.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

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
        files::readBounded(dir / "fifo", {});  // must not block waiting for a writer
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
    EXPECT_EQ(files::readPrefix(file, 64, {.maxBytes = 2}), "0123456789");  // the size cap plays no part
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
