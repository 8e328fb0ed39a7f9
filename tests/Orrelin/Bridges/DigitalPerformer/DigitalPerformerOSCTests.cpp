// The OSC client against a fake Digital Performer on 127.0.0.1, and its coding cross-checked with
// liblo, an independent OSC implementation, over TCP in both directions.

#include "Orrelin/Bridges/DigitalPerformer/DigitalPerformerOSC.h"
#include "Orrelin/Support/CancellationError.h"
#include "support/LineChild.h"
#include "support/dp/FakeDigitalPerformer.h"

#include <arpa/inet.h>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace qel {
namespace {

using Fault = test::FakeDigitalPerformer::Fault;
using OSC = DigitalPerformerOSC;
using dposc::Failure;
using dposc::Value;

Failure failureOf(auto&& f) {
    try {
        f();
    } catch (const OSC::Error& e) {
        return e.failure();
    }
    ADD_FAILURE() << "no failure";
    return Failure::connect;
}

// Waits for a condition another process or thread brings about.
bool eventually(const std::function<bool()>& ready) {
    for (int k = 0; k < 20000; ++k) {
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ready();
}

// A peer of its own on a free local port: takes one connection, reads one request and then does
// what the test asks (trickle a reply a byte at a time, or stay silent) until the test ends it.
class HostilePeer {
public:
    explicit HostilePeer(bool trickle) : trickle_(trickle) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        ::listen(listener_, 1);
        thread_ = std::thread([this] { serve(); });
    }
    ~HostilePeer() {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        changed_.notify_all();
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    std::uint16_t port() const { return port_; }
    void waitForRequest() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return requested_; });
    }

private:
    void serve() {
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0)
            return;
        unsigned char header[4];
        if (::recv(fd, header, 4, MSG_WAITALL) == 4) {
            std::string body((std::size_t(header[2]) << 8) | header[3], '\0');
            ::recv(fd, body.data(), body.size(), MSG_WAITALL);
        }
        {
            std::lock_guard lock(mutex_);
            requested_ = true;
        }
        changed_.notify_all();
        // A valid length prefix, then one byte of the message every 0.3 s: each read gets a byte
        // well within its time-out, the whole message never comes in time.
        const std::string reply = dposc::encode("/TrackList/Get", {Value::int32(1)});
        std::size_t sent = 0;
        std::unique_lock lock(mutex_);
        while (!ending_) {
            if (trickle_ && sent < reply.size()) {
                ::send(fd, reply.data() + sent, sent < 4 ? 4 : 1, MSG_NOSIGNAL);
                sent += sent < 4 ? 4 : 1;
            }
            changed_.wait_for(lock, std::chrono::milliseconds(300), [this] { return ending_; });
        }
        ::close(fd);
    }

    bool trickle_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool requested_ = false;
    bool ending_ = false;
    std::thread thread_;
};

class DigitalPerformerOSCTest : public ::testing::Test {
protected:
    test::FakeDigitalPerformer dp;
    void SetUp() override {
        dp.change([](auto& m) {
            m.tracks = {{"Bass", true, {"Comp", ""}}};
            m.entries = {"AU: Echo (stereo)", "AU: Verb (mono)", "VST: Echo (stereo)"};
        });
    }
};

TEST_F(DigitalPerformerOSCTest, RequestsAwaitTheirReplyPastAFewForeignMessages) {
    OSC osc(dp.port(), 2.0);
    EXPECT_EQ(osc.get("/TrackList/0/Name/Get_Name"), std::vector<Value>{Value::string("Bass")});
    EXPECT_EQ(osc.integer("/TrackList/0/InsertList/Get"), 2);

    dp.fault("/API_Version/Get", Fault::foreign, 1, 7);
    EXPECT_EQ(osc.integer("/API_Version/Get"), 7);

    // Eight foreign messages end the wait; the reply behind them stays unread in the stream.
    dp.fault("/API_Version/Get", Fault::foreign, 1, 8);
    try {
        osc.get("/API_Version/Get");
        ADD_FAILURE() << "no failure";
    } catch (const OSC::Error& e) {
        EXPECT_EQ(e.failure(), Failure::malformed);
        EXPECT_EQ(e.address(), "/API_Version/Get");
        EXPECT_NE(std::string(e.what()).find("«/API_Version/Get»"), std::string::npos);
    }
    EXPECT_EQ(osc.receive(dposc::maximumMessage), (dposc::Message{"/API_Version/Get", {Value::int32(7)}}));

    auto list = osc.selectionList("/TrackList/0/InsertList/1/EffectSelList");
    EXPECT_EQ(list.handle, 17);
    EXPECT_EQ(list.current, 0);
    EXPECT_EQ(list.names, dp.model().entries);
    EXPECT_EQ(dp.openLists(), 1);
}

TEST_F(DigitalPerformerOSCTest, RefusesRepliesThatBreakTheirShape) {
    const std::string prefix = "/TrackList/0/InsertList/1/EffectSelList";
    auto ready = [&](std::vector<Value> arguments) {
        dp.rawReply(prefix + "/Get_NewSelList", dposc::encode(prefix + "/SelList_Ready", arguments));
    };
    OSC osc(dp.port(), 2.0);
    ready({Value::int32(5), Value::int32(2), Value::int32(3), Value::string("a"), Value::string("b"),
           Value::string("c")});
    auto list = osc.selectionList(prefix);
    EXPECT_EQ(list.handle, 5);
    EXPECT_EQ(list.current, 2);
    EXPECT_EQ(list.names, (std::vector<std::string>{"a", "b", "c"}));

    const std::vector<std::vector<Value>> broken{
        {Value::int32(5), Value::int32(2), Value::int32(3), Value::string("a"), Value::string("b")},
        {Value::int32(5), Value::int32(2), Value::int32(3), Value::string("a"), Value::int32(1),
         Value::string("c")},
        {Value::int32(5), Value::int32(2), Value::int32(-1)},
        {Value::int32(5), Value::string("2"), Value::int32(0)},
        {Value::int32(5), Value::int32(2)},
    };
    for (const auto& arguments : broken) {
        ready(arguments);
        EXPECT_EQ(failureOf([&] { osc.selectionList(prefix); }), Failure::malformed) << arguments.size();
    }
    dp.rawReply("/TrackList/Get", dposc::encode("/TrackList/Get", {Value::string("2")}));
    EXPECT_EQ(failureOf([&] { osc.integer("/TrackList/Get"); }), Failure::malformed);
    dp.rawReply("/TrackList/Get", dposc::encode("/TrackList/Get", {}));
    EXPECT_EQ(failureOf([&] { osc.integer("/TrackList/Get"); }), Failure::malformed);
}

TEST_F(DigitalPerformerOSCTest, ReportsBrokenStreamsSilencesAndRefusals) {
    {
        OSC osc(dp.port(), 2.0);
        dp.fault("/TrackList/Get", Fault::oversize);
        EXPECT_EQ(failureOf([&] { osc.get("/TrackList/Get"); }), Failure::malformed);
    }
    {
        OSC osc(dp.port(), 2.0);
        dp.fault("/TrackList/Get", Fault::torn);
        EXPECT_EQ(failureOf([&] { osc.get("/TrackList/Get"); }), Failure::closed);
    }
    {
        OSC osc(dp.port(), 2.0);
        dp.fault("/TrackList/Get", Fault::drop);
        EXPECT_EQ(failureOf([&] { osc.get("/TrackList/Get"); }), Failure::closed);
    }
    {
        // A peer that stays silent: the receive time-out ends the wait.
        OSC osc(dp.port(), 0.25);
        dp.fault("/TrackList/Get", Fault::silent);
        EXPECT_EQ(failureOf([&] { osc.get("/TrackList/Get"); }), Failure::timeout);
    }
    // A port nobody listens on.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    const auto unused = ntohs(address.sin_port);
    ::close(probe);
    EXPECT_EQ(failureOf([&] { OSC(unused, 0.25); }), Failure::connect);
}

// A peer that trickles a reply cannot hold a request beyond its time-out, and stopping the insert
// ends a wait on a silent one at once.
TEST(DigitalPerformerOSCPeer, OneDeadlineHoldsForTheWholeMessageAndTheStopTokenEndsTheWait) {
    {
        HostilePeer peer(true);
        OSC osc(peer.port(), 1.0);
        // The message is 24 bytes: trickled, it would take over six seconds.
        EXPECT_EQ(failureOf([&] { osc.get("/TrackList/Get"); }), Failure::timeout);
    }
    {
        HostilePeer peer(false);
        std::stop_source stop;
        OSC osc(peer.port(), 600.0, stop.get_token());
        auto request = std::async(std::launch::async, [&] { osc.get("/TrackList/Get"); });
        peer.waitForRequest();
        stop.request_stop();
        EXPECT_THROW(request.get(), CancellationError);
    }
    std::stop_source stopped;
    stopped.request_stop();
    HostilePeer peer(false);
    EXPECT_THROW(OSC(peer.port(), 1.0, stopped.get_token()), CancellationError);
}

TEST_F(DigitalPerformerOSCTest, LibloReadsWhatWeWriteAndWeReadWhatLibloWrites) {
    test::LineChild server("/usr/bin/python3", {QEL_DP_LIBLO_PEER, "serve"});
    auto port = server.readLine();
    ASSERT_TRUE(port);
    {
        OSC osc(std::uint16_t(std::stoi(*port)), 2.0);
        osc.send("/a", {Value::int32(1), Value::float32(0.5f), Value::string("x")});
        osc.send("/TrackList/1/InsertList/0/EffectSelList/SelList_Ready",
                 {Value::int32(-2), Value::int32(0), Value::int32(1), Value::string("AU: Grüße (stereo)")});
        osc.send("/API_Version/Get", {});
    }
    EXPECT_EQ(server.readLine(), "/a|ifs|1,0.5,x");
    EXPECT_EQ(server.readLine(),
              "/TrackList/1/InsertList/0/EffectSelList/SelList_Ready|iiis|-2,0,1,AU: Grüße (stereo)");
    EXPECT_EQ(server.readLine(), "/API_Version/Get||");

    test::LineChild client("/usr/bin/python3", {QEL_DP_LIBLO_PEER, "send", std::to_string(dp.port())});
    EXPECT_EQ(client.readLine(), "sent");
    ASSERT_TRUE(eventually([&] { return dp.received().size() >= 3; }));
    const auto messages = dp.receivedMessages();
    EXPECT_EQ(messages[0],
              (dposc::Message{"/a", {Value::int32(1), Value::float32(0.5f), Value::string("x")}}));
    EXPECT_EQ(messages[1], (dposc::Message{"/TrackList/1/InsertList/0/EffectSelList/SelList_Ready",
                                           {Value::int32(-2), Value::int32(0), Value::int32(1),
                                            Value::string("AU: Grüße (stereo)")}}));
    EXPECT_EQ(messages[2], (dposc::Message{"/API_Version/Get", {}}));
    client.closeInput();
}

} // namespace
} // namespace qel
