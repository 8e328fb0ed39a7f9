// A process that is killed while it saves leaves a whole library file and a whole backup of an
// earlier (or the same) generation, whatever step of the write it was in.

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

// The save loop, started on the folder; reads its "ready" line before returning.
class SaveLoop {
public:
    explicit SaveLoop(const fs::path& folder) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::string program = QEL_LIBRARY_SAVE_LOOP;
        std::string argument = folder.string();
        char* argv[] = {program.data(), argument.data(), nullptr};
        const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            throw std::runtime_error("cannot start the save loop");
        }
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        ready_ = line == "ready";
    }

    ~SaveLoop() {
        if (pid_ > 0)
            kill();
    }

    bool ready() const { return ready_; }

    // SIGKILL, then the exit status is collected; true when the signal ended it.
    bool kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

double generationOf(const fs::path& file) {
    const Library library = Library::decode(readFile(file));
    EXPECT_EQ(library.plugins.size(), 200u);
    return library.lastScan.value().secondsSinceReference;
}

} // namespace

TEST(LibraryWriterCrash, AKilledSaveLeavesAReadableLibraryAndAMatchingBackup) {
    std::mt19937 random(20261221);
    std::uniform_int_distribution<int> delay(0, 40000);
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        const fs::path folder = dir / "QELOrrelin";
        {
            SaveLoop loop(folder);
            ASSERT_TRUE(loop.ready());
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            ASSERT_TRUE(loop.kill());
        }
        double current = 0, previous = 0;
        ASSERT_NO_THROW(current = generationOf(folder / "library.json"));
        ASSERT_NO_THROW(previous = generationOf(folder / "library.previous.json"));
        EXPECT_GE(previous, 1);
        EXPECT_LE(previous, current);
        EXPECT_GE(current, 2);
        EXPECT_NO_THROW(LibraryFile::load(folder));
    }
}
