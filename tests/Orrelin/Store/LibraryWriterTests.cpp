/*
 * Runs LibraryWriter on real files in a temporary folder and checks how waiting saves merge, how a
 * save follows a write already under way, when a backup appears and where a failure is reported.
 * The test libraries differ in their lastScan stamp, so the stamp read back tells which save
 * reached a file. Where timing matters, a recording storer stops the queue at a gate; the test
 * queues more saves meanwhile, opens the gate and flushes before it looks at the results.
 */
#include "Orrelin/Store/LibraryWriter.h"
#include "PluginCore/Model/LibraryFile.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QThread>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;

namespace {

Library generation(double stamp) {
    Library library;
    library.lastScan = Date{stamp};
    return library;
}

// A gate the writer's work item waits at until the test opens it.
class Gate {
public:
    void wait() {
        std::unique_lock lock(mutex_);
        // Both directions share one condition variable, so reached_ is set and announced under the
        // lock before the wait for open_ begins. Neither flag is reset: once the gate is open, a
        // later wait() returns at once.
        reached_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    void awaitReached() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return reached_; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false;
    bool open_ = false;
};

// Writes real files, records each document it writes and can hold the queue at a gate: before
// writing the "held" file, or while writing the first document of the library file.
struct RecordingStorer {
    Gate gate;
    fs::path held;
    bool holdFirstWrite = false;
    std::mutex mutex;
    std::vector<std::optional<Date>> written;

    // The returned function keeps a pointer to this recording, so the recording has to outlive the
    // writer. The tests declare it before the writer for that reason.
    LibraryWriter::Storer storer() {
        return [this](const Library& library, const fs::path& target) {
            // The held target only blocks the queue. It is neither recorded nor written, so the
            // written list holds real documents alone.
            if (target == held) {
                gate.wait();
                return;
            }
            bool first;
            {
                // The lock covers the record and ends before the gate, so a stopped write does not
                // keep the mutex. The stamp is already in the list while the write waits.
                std::lock_guard lock(mutex);
                first = written.empty();
                written.push_back(library.lastScan);
            }
            if (first && holdFirstWrite)
                gate.wait();
            LibraryWriter::store(library, target);
        };
    }
};

void ignoreFailure(const std::string&) {}

} // namespace

TEST(LibraryWriter, SavesWaitingForTheQueueMergeIntoOneWrite) {
    TempDir dir;
    const fs::path target = dir / "library.json";
    LibraryFile::save(dir.path(), generation(1));
    RecordingStorer recording;
    recording.held = dir / "other" / "library.json";
    LibraryWriter writer(recording.storer());

    writer.write(generation(0), recording.held, ignoreFailure);
    // Once the gate is reached the queue is busy, so the next two saves are sure to be waiting
    // together.
    recording.gate.awaitReached();
    writer.write(generation(2), target, ignoreFailure);
    writer.write(generation(3), target, ignoreFailure);
    recording.gate.open();
    writer.flush();

    EXPECT_EQ(recording.written, (std::vector<std::optional<Date>>{Date{3}}));
    EXPECT_EQ(LibraryFile::load(dir.path())->lastScan, Date{3});
    // Stamp 2 was replaced by 3 before it reached the disk, so the backup holds the file from
    // before, stamp 1.
    EXPECT_EQ(Library::decode(readFile(dir / "library.previous.json")).lastScan, Date{1});
}

TEST(LibraryWriter, ASaveDuringAWriteOfTheSameFileWritesAfterIt) {
    TempDir dir;
    LibraryFile::save(dir.path(), generation(1));
    RecordingStorer recording;
    recording.holdFirstWrite = true;
    LibraryWriter writer(recording.storer());

    writer.write(generation(2), dir / "library.json", ignoreFailure);
    recording.gate.awaitReached();
    // The storer already has stamp 2, so stamp 3 cannot merge with it and becomes a second write.
    // The backup then holds 2.
    writer.write(generation(3), dir / "library.json", ignoreFailure);
    recording.gate.open();
    writer.flush();

    EXPECT_EQ(recording.written, (std::vector<std::optional<Date>>{Date{2}, Date{3}}));
    EXPECT_EQ(LibraryFile::load(dir.path())->lastScan, Date{3});
    EXPECT_EQ(Library::decode(readFile(dir / "library.previous.json")).lastScan, Date{2});
}

TEST(LibraryWriter, TheFirstSaveMakesNoBackupAndKeepsTheFilePrivate) {
    TempDir dir;
    LibraryWriter writer;
    writer.write(generation(5), dir / "library.json", ignoreFailure);
    writer.flush(); // returns only once the file is written, as termination relies on
    EXPECT_EQ(LibraryFile::load(dir.path())->lastScan, Date{5});
    EXPECT_FALSE(fs::exists(dir / "library.previous.json"));
    EXPECT_EQ(permissions(dir / "library.json"), 0600u);
    EXPECT_EQ(readFile(dir / "library.json"), generation(5).encoded());
}

TEST(LibraryWriter, AFailureArrivesOnTheUIThreadThroughTheCallbackOfTheQueuedWrite) {
    TempDir dir;
    RecordingStorer recording;
    recording.held = dir / "held" / "library.json";
    LibraryWriter writer([&](const Library& library, const fs::path& target) {
        // Other targets are written first and fail afterwards, so the test is about the report and
        // not about the file.
        recording.storer()(library, target);
        if (target != recording.held)
            throw std::runtime_error("disk full");
    });
    std::vector<std::string> first, second;
    QThread* calledOn = nullptr;

    writer.write(generation(0), recording.held, ignoreFailure);
    recording.gate.awaitReached();
    writer.write(generation(1), dir / "library.json", [&](const std::string& description) {
        calledOn = QThread::currentThread();
        first.push_back(description);
    });
    // This save merges with the one queued before it. The single failure goes to the first
    // callback, and the second stays silent.
    writer.write(generation(2), dir / "library.json",
                 [&](const std::string& description) { second.push_back(description); });
    recording.gate.open();
    // flush() waits for the writer but runs no events in this thread, so the report is still
    // pending until sendPostedEvents().
    writer.flush();
    EXPECT_TRUE(first.empty()) << "delivered through the UI thread's event queue";
    QCoreApplication::sendPostedEvents();

    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0].find("disk full"), std::string::npos);
    EXPECT_NE(first[0].find("„library.json“"), std::string::npos);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(calledOn, QCoreApplication::instance()->thread());
}

TEST(LibraryWriter, ABackupThatCannotBeMadeFailsTheWriteAndLeavesTheFile) {
    TempDir dir;
    LibraryFile::save(dir / "library", generation(1));
    // The backup cannot take its place, so the library file must stay as it was.
    fs::create_directories(dir / "library" / "library.previous.json" / "blocker");
    LibraryWriter writer;
    std::vector<std::string> failures;
    writer.write(generation(2), dir / "library" / "library.json",
                 [&](const std::string& description) { failures.push_back(description); });
    writer.flush();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(LibraryFile::load(dir / "library")->lastScan, Date{1});
}
