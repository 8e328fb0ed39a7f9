// The writer of the feedback files while it is busy: what waits behind it is coalesced by name,
// except the receipts, each of which answers its own command.

#include "Orrelin/Bridges/Midi/FeedbackFileQueue.h"
#include "support/TempDir.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace qel;
using namespace qel::test;

namespace {

json::Value object(const std::string& id) {
    auto value = json::Value::object();
    value.set("id", id);
    return value;
}

} // namespace

TEST(FeedbackFileQueue, ReceiptsQueuedBehindABusyWriterAreEachWrittenAndAnnounced) {
    TempDir dir;
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = true;
    bool firstStarted = false;
    std::vector<std::string> written;
    FeedbackFileQueue queue(dir.path(), [&](const std::string& name, const json::Value& value) {
        std::unique_lock lock(mutex);
        written.push_back(name + ":" + value.at("id").asString());
        if (!firstStarted) {
            firstStarted = true;
            changed.notify_all();
            changed.wait(lock, [&] { return !holding; });
        }
    });

    queue.put("status", object("s1"));
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return firstStarted; });
    }
    // The writer is held in its first announcement: everything below waits behind it.
    queue.put("receipt", object("A"), false);
    queue.put("status", object("s2"));
    queue.put("receipt", object("B"), false);
    queue.put("status", object("s3"));
    {
        std::lock_guard lock(mutex);
        holding = false;
    }
    changed.notify_all();
    queue.drain();

    std::lock_guard lock(mutex);
    EXPECT_EQ(written, (std::vector<std::string>{"status:s1", "receipt:A", "status:s3", "receipt:B"}));
    EXPECT_EQ(json::parse(readFile(dir / "receipt.json")).at("id").asString(), "B");
    EXPECT_EQ(json::parse(readFile(dir / "status.json")).at("id").asString(), "s3");
    EXPECT_EQ(queue.framesHandled(), 5u);
}
