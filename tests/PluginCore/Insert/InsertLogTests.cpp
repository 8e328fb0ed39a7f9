#include "PluginCore/Insert/InsertLog.h"
#include "support/ChildProcess.h"
#include "support/SimulatedClock.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The log is off in test programs; these tests switch it on for a folder and a clock of their own.
class InsertLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        InsertLog::setDirectory(dir.path());
        InsertLog::setClock(clock);
        InsertLog::setEnabled(true);
        InsertLog::forgetPendingStarts();
        InsertTrace::setEnabled(false);
        clock.setWallNow(std::chrono::sys_days{std::chrono::year{2026} / 12 / 19} + 11h + 44min + 25s);
    }
    void TearDown() override {
        InsertLog::flush();
        InsertLog::setEnabled(false);
        InsertTrace::setEnabled(false);
    }
    std::vector<InsertLog::Entry> entries() {
        InsertLog::flush();
        return InsertLog::decode(test::readFile(log()));
    }
    fs::path log() const { return dir / InsertLog::fileName; }
    fs::path trace() const { return dir / InsertTrace::fileName; }

    test::TempDir dir;
    test::SimulatedClock clock;
};

TEST_F(InsertLogTest, DurationsCountFromTheLastPendingStartOfTheSameSource) {
    InsertLog::record(InsertOutcome::failed, "Insert", "Tape Echo", DAWTarget::reaper, "ohne Start");
    InsertLog::record(InsertOutcome::started, "Insert", "Tape Echo", DAWTarget::reaper, "");
    clock.advance(400ms);
    InsertLog::record(InsertOutcome::started, "Insert", "Tape Echo", DAWTarget::reaper,
                      ""); // replaces the first
    InsertLog::openPendingStart("Kette");
    clock.advance(1234ms + 600us);
    InsertLog::record(InsertOutcome::inserted, "Insert", "Tape Echo", DAWTarget::reaper, "Slot 2");
    InsertLog::record(InsertOutcome::ignored, "Insert", "Tape Echo", DAWTarget::reaper, "schon verbraucht");
    clock.advance(1s);
    InsertLog::record(InsertOutcome::choice, "Kette", std::nullopt, std::nullopt, "");

    const auto lines = entries();
    ASSERT_EQ(lines.size(), 6u);
    const std::optional<std::int64_t> expected[] = {std::nullopt, std::nullopt, std::nullopt,
                                                    1234,         std::nullopt, 2234};
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].milliseconds, expected[i]) << i;
    EXPECT_EQ(lines[3].outcome, InsertOutcome::inserted);
    EXPECT_EQ(lines[3].target, "REAPER");
    EXPECT_EQ(lines[0].date.iso8601(), "2026-12-19T11:44:25Z");
    EXPECT_EQ(lines[5].source, "Kette");
}

TEST_F(InsertLogTest, LinesAreCompactJSONThatPythonReadsWithTheKeysOfTheFormat) {
    InsertLog::record(InsertOutcome::started, "Schnellstarter", "Pro-Q 4", DAWTarget::proTools, "");
    clock.advance(2500ms);
    InsertLog::record(InsertOutcome::inserted, "Schnellstarter", "Pro-Q 4", DAWTarget::proTools,
                      "«Pro-Q 4» in Slot A · \"Mitte\"/Seite\n");
    InsertLog::record(InsertOutcome::cancelled, "Bibliothek", std::nullopt, std::nullopt, "");
    InsertLog::flush();
    const std::string text = test::readFile(log());
    EXPECT_EQ(text.find(": "), std::string::npos) << "no added whitespace";

    const std::string script = R"(
import json, sys, datetime
for line in open(sys.argv[1], encoding="utf-8").read().split("\n"):
    if not line:
        continue
    entry = json.loads(line)
    keys = ["date", "source", "outcome", "plugin", "target", "message"]
    assert list(entry)[:6] == keys, list(entry)
    assert set(entry) <= set(keys) | {"milliseconds"}, entry
    assert entry["date"].endswith("Z") and "." not in entry["date"], entry["date"]
    datetime.datetime.strptime(entry["date"], "%Y-%m-%dT%H:%M:%SZ")
    assert entry["outcome"] in ("started", "inserted", "failed", "ignored", "cancelled", "choice")
    if "milliseconds" in entry:
        assert type(entry["milliseconds"]) is int
    print(entry["source"], entry["outcome"], repr(entry["plugin"]), repr(entry["target"]),
          entry.get("milliseconds"), repr(entry["message"]))
)";
    const auto result =
        test::runChild("/usr/bin/python3", {"-c", script, log().string()},
                       {.environment = {{"PYTHONIOENCODING", "utf-8"}}, .user = std::nullopt});
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(
        result.out,
        "Schnellstarter started 'Pro-Q 4' 'Pro Tools' None ''\n"
        "Schnellstarter inserted 'Pro-Q 4' 'Pro Tools' 2500 '«Pro-Q 4» in Slot A · \"Mitte\"/Seite\\n'\n"
        "Bibliothek cancelled '' '' None ''\n");
}

TEST_F(InsertLogTest, ReadingSkipsLinesThatAreNoEntries) {
    const std::string good = R"({"date":"2026-12-19T11:44:25Z","source":"Insert","outcome":"inserted",)"
                             R"("plugin":"A\/B","target":"REAPER","message":""})";
    const std::string text =
        good + "\n\n" +
        R"({"date":"2026-12-19T11:44:25Z","source":"Insert","outcome":"done",)"
        R"("plugin":"","target":"","message":""})"
        "\n"
        R"({"date":"2026-12-19T11:44:25Z","source":"Insert","outcome":"failed","plugin":""})"
        "\nnot json\n" +
        good;
    const auto read = InsertLog::decode(text);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].plugin, "A/B");
    EXPECT_EQ(read[1].milliseconds, std::nullopt);
}

// A file of exactly `size` bytes made of numbered lines of 100 bytes (the last one shorter).
std::string linesOfSize(std::size_t size) {
    std::string text;
    for (int n = 0; text.size() < size; ++n) {
        std::string line = "line " + std::to_string(n) + " ";
        line.resize(99, 'x');
        text += line + "\n";
    }
    text.resize(size);
    text.back() = '\n';
    return text;
}

TEST_F(InsertLogTest, TheFileIsTrimmedToItsLastWholeLinesOnlyWhenLargerThanTheLimit) {
    for (const std::size_t size : {InsertLog::trimThreshold, InsertLog::trimThreshold + 1}) {
        const std::string before = linesOfSize(size);
        { std::ofstream(log(), std::ios::binary | std::ios::trunc) << before; }
        fs::permissions(log(), fs::perms::owner_read | fs::perms::owner_write);
        InsertLog::record(InsertOutcome::failed, "Insert", "EQ", std::nullopt, "");
        InsertLog::flush();
        const std::string after = test::readFile(log());
        const std::string line = after.substr(after.rfind('\n', after.size() - 2) + 1);
        if (size == InsertLog::trimThreshold) {
            EXPECT_EQ(after, before + line) << "a file of exactly the limit is left alone";
            continue;
        }
        std::string kept = before.substr(before.size() - InsertLog::keptBytes - 1);
        kept.erase(0, kept.find('\n') + 1);
        EXPECT_TRUE(after == kept + line) << "the kept tail and the new line";
        EXPECT_TRUE(after.starts_with("line ")) << "starts at a line";
        EXPECT_EQ(test::permissions(log()), 0600u);
        EXPECT_EQ(InsertLog::decode(after).size(), 1u);
    }
}

TEST_F(InsertLogTest, ANewFileIsPrivateAndAMissingFolderDropsTheRecord) {
    InsertLog::record(InsertOutcome::started, "Insert", "EQ", DAWTarget::logic, "");
    InsertLog::flush();
    EXPECT_EQ(test::permissions(log()), 0600u);

    InsertLog::setDirectory(dir / "missing");
    InsertLog::record(InsertOutcome::failed, "Insert", "EQ", DAWTarget::logic, "");
    InsertLog::flush();
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(InsertLogTest, SwitchedOffItWritesNeitherLogNorTrace) {
    InsertTrace::setEnabled(true);
    InsertLog::setEnabled(false);
    InsertLog::record(InsertOutcome::started, "Insert", "EQ", DAWTarget::logic, "");
    InsertLog::flush();
    EXPECT_FALSE(fs::exists(log()));
    EXPECT_FALSE(fs::exists(trace()));
}

TEST_F(InsertLogTest, TheTraceIsWrittenOnlyWhenSwitchedOnAndTimesItsSteps) {
    InsertLog::record(InsertOutcome::started, "Insert", "EQ", DAWTarget::logic, "");
    InsertTrace::mark("Spur gelesen");
    EXPECT_FALSE(fs::exists(trace()));

    InsertTrace::setEnabled(true);
    InsertLog::record(InsertOutcome::started, "Kette", std::nullopt, DAWTarget::logic, "");
    clock.advance(42ms + 900us);
    InsertTrace::mark("Spur gelesen");
    clock.advance(123456ms);
    InsertLog::record(InsertOutcome::failed, "Kette", std::nullopt, DAWTarget::logic, "");
    EXPECT_EQ(test::readFile(trace()), "---- Kette \n"
                                       "   42 ms  Spur gelesen\n"
                                       "123498 ms  outcome failed\n");
    EXPECT_EQ(test::permissions(trace()), 0600u);
}

// Files planted in place of the log or the trace: nothing is written through them, nothing of a
// linked file is copied, and a log that others may read or write is made private.
TEST_F(InsertLogTest, APlantedLinkFifoOrSharedLogIsNeitherFollowedNorLeftOpen) {
    const fs::path secret = dir / "secret.txt";
    std::string big(InsertLog::trimThreshold + 4096, 'p');
    big += "\nprivate last line\n";
    { std::ofstream(secret, std::ios::binary) << big; }
    fs::create_symlink(secret, log());
    fs::create_symlink(secret, trace());
    InsertTrace::setEnabled(true);
    InsertLog::record(InsertOutcome::started, "Insert", "EQ", DAWTarget::logic, "");
    InsertLog::flush();
    InsertTrace::setEnabled(false);
    EXPECT_TRUE(test::readFile(secret) == big) << "the link's target is untouched";
    for (const fs::path& file : {log(), trace()}) {
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file))) << file;
        fs::remove(file);
    }

    ASSERT_EQ(::mkfifo(log().c_str(), 0600), 0);
    InsertLog::record(InsertOutcome::started, "Insert", "EQ", DAWTarget::logic, "");
    InsertLog::flush(); // returns: the FIFO does not hold the writer
    EXPECT_TRUE(fs::is_fifo(log()));
    fs::remove(log());

    { std::ofstream(log()) << "{}\n"; }
    fs::permissions(log(), fs::perms(0666));
    InsertLog::record(InsertOutcome::started, "Insert", "EQ", DAWTarget::logic, "");
    InsertLog::flush();
    EXPECT_EQ(test::permissions(log()), 0600u);
    EXPECT_EQ(entries().size(), 1u);
}

// The trim reads only the tail it keeps: a sparse log far larger than the memory it may take is
// cut to its last lines, and a tail without a line feed is dropped whole.
TEST_F(InsertLogTest, TheTrimReadsOnlyTheKeptTailAndDropsATailWithoutALineFeed) {
    const std::string lastLines = linesOfSize(4000);
    {
        std::ofstream out(log(), std::ios::binary);
        out.seekp(std::streamoff(300) * 1024 * 1024);
        out << "\n" << lastLines;
    }
    fs::permissions(log(), fs::perms(0600));
    InsertLog::record(InsertOutcome::failed, "Insert", "EQ", std::nullopt, "");
    InsertLog::flush();
    std::string after = test::readFile(log());
    EXPECT_TRUE(after.starts_with(lastLines)) << "the kept tail begins after a line feed";
    EXPECT_EQ(after.find('\0'), std::string::npos);
    EXPECT_EQ(entries().size(), 1u);

    {
        std::ofstream(log(), std::ios::binary | std::ios::trunc)
            << std::string(InsertLog::trimThreshold + 10, 'x');
    }
    InsertLog::record(InsertOutcome::failed, "Insert", "EQ", std::nullopt, "");
    InsertLog::flush();
    after = test::readFile(log());
    EXPECT_EQ(after.find('x'), std::string::npos) << "no line boundary: nothing of the old tail stays";
    EXPECT_EQ(entries().size(), 1u);
}

} // namespace
} // namespace qel
