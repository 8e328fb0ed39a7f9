// A merge killed with SIGKILL in a real child process: the library file afterwards is the old
// library or the merged one, whole, never a mixture of both.

#include "PluginCore/Model/LibraryFile.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;

namespace {

class MergeChild {
public:
    MergeChild(const fs::path& folder, const fs::path& backup, const fs::path& settings) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::string program = QEL_BACKUP_MERGE_CHILD;
        std::string a = folder.string(), b = backup.string(), c = settings.string();
        char* argv[] = {program.data(), a.data(), b.data(), c.data(), nullptr};
        const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            throw std::runtime_error("cannot start the merge child");
        }
        output_ = out[0];
    }
    ~MergeChild() {
        if (pid_ > 0)
            kill();
        ::close(output_);
    }

    std::string readLine() {
        std::string line;
        char c;
        while (::read(output_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    void kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

Library current() {
    Library library;
    for (int i = 0; i < 3000; ++i) {
        Plugin plugin;
        plugin.name = "Plug-in " + std::to_string(i);
        plugin.manufacturer = "Acme";
        plugin.id = Plugin::identity(plugin.name, plugin.manufacturer);
        library.details[plugin.id].notes = "mine " + std::to_string(i);
        library.plugins.push_back(std::move(plugin));
    }
    return library;
}

Library backup() {
    Library library;
    for (int i = 0; i < 6000; ++i)
        library.details["their-" + std::to_string(i)].notes = "theirs " + std::to_string(i);
    library.details[current().plugins[0].id].notes = "theirs, not to win";
    return library;
}

} // namespace

TEST(StoreBackupCrash, AKilledMergeLeavesTheOldOrTheMergedLibraryWhole) {
    TempDir home;
    const fs::path backupFile = home.write("backup.json", backup().encoded());
    const Library old = current();

    // Once to the end: the merged library as the store writes it.
    const fs::path done = home / "done";
    LibraryFile::save(done, old);
    const std::string oldBytes = readFile(done / LibraryFile::fileName);
    std::string mergedBytes;
    {
        MergeChild child(done, backupFile, home / "settings.conf");
        ASSERT_EQ(child.readLine(), "merging");
        ASSERT_EQ(child.readLine(), "merged");
        child.kill();
        mergedBytes = readFile(done / LibraryFile::fileName);
    }
    ASSERT_NE(mergedBytes, oldBytes);
    const Library merged = Library::decode(mergedBytes);
    EXPECT_EQ(merged.details.at(old.plugins[0].id).notes, "mine 0");
    EXPECT_EQ(merged.details.at("their-5999").notes, "theirs 5999");

    // Killed at moments spread over the merge and its save.
    std::mt19937 random(65);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const fs::path folder = home / ("round-" + std::to_string(round));
        LibraryFile::save(folder, old);
        MergeChild child(folder, backupFile, home / "settings.conf");
        ASSERT_EQ(child.readLine(), "merging");
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 60'000));
        child.kill();
        const std::string after = readFile(folder / LibraryFile::fileName);
        EXPECT_TRUE(after == oldBytes || after == mergedBytes);
        EXPECT_NO_THROW(Library::decode(after));
    }
}
