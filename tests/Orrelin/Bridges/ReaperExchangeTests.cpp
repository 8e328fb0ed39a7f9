// The exchange's reply reader against malformed, truncated, oversized and foreign replies.
#include "Orrelin/Bridges/Reaper/ReaperConnection.h"
#include "Orrelin/Bridges/Reaper/ReaperConnectionView.h"
#include "Orrelin/Bridges/Reaper/ReaperInsertBridge.h"
#include "Platform/Linux/SystemClock.h"
#include "PluginCore/Support/Files.h"
#include "support/TempDir.h"

#include <atomic>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace qel;
namespace fs = std::filesystem;

namespace {

// Answers each request with `answer(id)` until stopped: what lands in "reply-<id>.txt".
class FakeScript {
public:
    // The thread member is declared last, so folder_ and answer_ are initialised before run()
    // reads them. Destruction goes the other way: the jthread requests a stop and joins while both
    // are still alive. For the same reason a test declares what its answer captures before it
    // declares the script.
    FakeScript(fs::path folder, std::function<void(const fs::path& reply, const std::string& id)> answer)
        : folder_(std::move(folder)), answer_(std::move(answer)),
          thread_([this](std::stop_token stop) { run(stop); }) {}

private:
    // Polling loop on the script's own thread. The catch-all turns a failed read or decode, and an
    // answer that throws, into another try 5 ms later; an exception that left this function would
    // end the whole process.
    void run(std::stop_token stop) {
        platform::linux_impl::SystemClock clock;
        while (!stop.stop_requested()) {
            try {
                auto request = ReaperProtocol::decode(
                    files::readBounded(folder_ / "request.txt", {ReaperProtocol::requestLimit, true, true}),
                    ReaperProtocol::requestLimit);
                // Taking the request away before answering means that one request gets one answer,
                // and that the reply appears with request.txt already gone.
                fs::remove(folder_ / "request.txt");
                answer_(folder_ / ("reply-" + request.at("id") + ".txt"), request.at("id"));
            } catch (...) {
            }
            clock.sleep(std::chrono::milliseconds(5), stop);
        }
    }
    fs::path folder_;
    std::function<void(const fs::path&, const std::string&)> answer_;
    std::jthread thread_;
};

} // namespace

TEST(ReaperExchange, IgnoresBadRepliesUntilItsTimeOut) {
    test::TempDir dir;
    platform::linux_impl::SystemClock clock;
    ReaperInsertBridge bridge(dir.path(), clock);
    std::mt19937 random(4711);
    // A good reply without its id line, which is added per request because the id is not known
    // before.
    const std::string valid = "protocol\t1\nresult\tok\n";
    int round = 0;
    FakeScript script(dir.path(), [&](const fs::path& reply, const std::string& id) {
        std::string good = valid + "id\t" + id + "\n";
        // Ten rounds run through the five kinds of reply twice, so the random kinds get two
        // different draws from the fixed seed.
        switch (round % 5) {
        case 0:
            // The cut length runs from 0 to size - 1, so at least the final newline is missing and
            // the file may even be empty.
            files::writeAtomically(reply, good.substr(0, random() % good.size()));
            break;
        case 1:
            // The padding alone is as long as the limit, so the sum is over it although the front
            // is a complete good reply.
            files::writeAtomically(reply, good + std::string(ReaperProtocol::replyLimit, 'x') + "\n");
            break;
        case 2:
            files::writeAtomically(reply, valid + "id\tOTHER\n");
            break;
        case 3: {
            // The link's target would pass as a reply, so the refusal has to come from the link
            // itself.
            files::writeAtomically(dir.path() / "target.txt", good);
            fs::create_symlink(dir.path() / "target.txt", reply);
            break;
        }
        default: {
            std::string noisy = good;
            // Positions can repeat and a byte can be replaced by itself, so the result is not
            // certain to be broken. The modulus of 4 leaves out the literal's terminating zero
            // byte.
            for (int n = 0; n < 4; ++n)
                noisy[random() % noisy.size()] = "\t\n%\xFF"[random() % 4];
            files::writeAtomically(reply, noisy);
        }
        }
    });
    for (round = 0; round < 10; ++round) {
        try {
            auto reply = bridge.exchange({{"command", "refresh_catalog"}}, 1);
            // A mutated reply may still be a valid one of this id.
            EXPECT_EQ(round % 5, 4);
            EXPECT_EQ(reply.at("protocol"), "1");
        } catch (const DAWInsertError& e) {
            // The script has taken the request, so the bridge cannot know whether it was carried
            // out. An unusable reply therefore has to end as unconfirmed and not as another kind.
            EXPECT_EQ(e.kind(), DAWInsertError::Kind::unconfirmed) << round;
        }
        // A round must not leave files that the next one could trip over. The test's own
        // target.txt stays and is not looked for.
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            auto name = entry.path().filename().string();
            EXPECT_FALSE(name.starts_with("staged-") || name.starts_with("reply-") || name == "request.txt")
                << name;
        }
    }
}

TEST(ReaperExchange, StagedFilesArePrivateAndAMissingFolderFails) {
    test::TempDir dir;
    platform::linux_impl::SystemClock clock;
    ReaperInsertBridge missing(dir.path() / "nope", clock);
    // The exchange has to report a missing folder and must not create it on the way.
    EXPECT_THROW(missing.exchange({}, 1), fs::filesystem_error);
    EXPECT_FALSE(fs::exists(dir.path() / "nope"));

    ReaperInsertBridge bridge(dir.path(), clock);
    unsigned mode = 0;
    FakeScript script(dir.path(), [&](const fs::path& reply, const std::string& id) {
        // Read while the exchange is still waiting, because the staged file may go once the reply
        // is there. Writing the reply last also means that mode is set before the main thread can
        // go on to check it.
        mode = test::permissions(dir.path() / ("staged-" + id + ".txt"));
        files::writeAtomically(reply, "protocol\t1\nid\t" + id + "\n");
    });
    EXPECT_NO_THROW(bridge.exchange({}, 30));
    EXPECT_EQ(mode, 0600u);
}

TEST(ReaperExchange, AReplyAfterTheWaitRanOutIsRemovedAndAFileForTheFolderFailsAsNotAFolder) {
    test::TempDir dir;
    platform::linux_impl::SystemClock clock;
    files::writeAtomically(dir.path() / "plain", "x");
    ReaperInsertBridge notAFolder(dir.path() / "plain", clock);
    // A stale errno of an earlier call must not name the fault.
    errno = EACCES;
    try {
        notAFolder.exchange({}, 1);
        ADD_FAILURE() << "a file as the bridge folder was accepted";
    } catch (const fs::filesystem_error& e) {
        // With the EACCES planted above, code that took its reason from errno without a failing
        // call of its own would give permission_denied here.
        EXPECT_EQ(e.code(), std::errc::not_a_directory);
    }

    ReaperInsertBridge bridge(dir.path(), clock);
    // What the script wrote for an earlier request once the application had stopped waiting.
    files::writeAtomically(dir.path() / "reply-6A1B2C3D-0000-4000-8000-000000000001.txt",
                           "protocol\t1\nid\t6A1B2C3D-0000-4000-8000-000000000001\n");
    FakeScript script(dir.path(), [&](const fs::path& reply, const std::string& id) {
        files::writeAtomically(reply, "protocol\t1\nid\t" + id + "\n");
    });
    EXPECT_NO_THROW(bridge.exchange({}, 30));
    // Neither the stale reply, whose id is not this request's, nor the answered one may remain.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("reply-")) << entry.path();
}

TEST(ReaperConnectionPath, EncodesAllButLettersMarksAndNumbers) {
    EXPECT_EQ(ReaperConnection::encodedPath("/Users/Zoë Ä/v1"), "%2FUsers%2FZoë%20Ä%2Fv1");
    // The percent sign itself becomes %25; left as it is, a decoder would take it for the start of
    // an escape.
    EXPECT_EQ(ReaperConnection::encodedPath("a%]]\n\"b"), "a%25%5D%5D%0A%22b");
}

TEST(ReaperConnectionViewModel, KeepsTheOldMessageWhileBusy) {
    ReaperConnectionViewModel model;
    EXPECT_FALSE(model.showsMessage());
    EXPECT_EQ(model.buttonTitle(), "REAPER verbinden");
    model.begin();
    EXPECT_EQ(model.buttonTitle(), "Verbinde …");
    EXPECT_FALSE(model.buttonEnabled());
    model.finish(std::string("Öffne genau eine REAPER-Instanz und verbinde sie erneut."));
    EXPECT_TRUE(model.buttonEnabled());
    // Starting again keeps the text of the last attempt on show. finish() replaces it, with
    // nullopt standing for success and a string for the failure to display.
    model.begin();
    EXPECT_EQ(model.message, "Öffne genau eine REAPER-Instanz und verbinde sie erneut.");
    model.finish(std::nullopt);
    EXPECT_EQ(model.message, "REAPER ist verbunden. Du kannst jetzt Audioeffekte einsetzen.");
}
