#pragma once
// A blocking request/reply client for Digital Performer's OSC control surface: one TCP connection to
// 127.0.0.1, length-prefixed OSC messages, and requests that wait for the reply with their address,
// skipping a few unrelated messages. One owner at a time; releasing the client closes the socket.
// Each read waits at most the time-out, and so does each whole message: a peer that trickles its
// bytes cannot hold a request longer. The stop token ends any wait with CancellationError.

#include "PluginCore/Bridges/DigitalPerformer/DigitalPerformerOSCCodec.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace qel {

class DigitalPerformerOSC {
public:
    using Value = dposc::Value;
    using Message = dposc::Message;
    using Failure = dposc::Failure;
    using Error = dposc::OSCError;

    struct SelectionList {
        std::int32_t handle = 0;
        long current = 0;
        std::vector<std::string> names;
    };

    // Messages skipped while a request waits for its reply.
    static constexpr int skippedMessages = 8;

    // Throws Error(connect).
    DigitalPerformerOSC(std::uint16_t port, double timeout, std::stop_token stop = {});
    ~DigitalPerformerOSC();
    DigitalPerformerOSC(const DigitalPerformerOSC&) = delete;
    DigitalPerformerOSC& operator=(const DigitalPerformerOSC&) = delete;

    void send(const std::string& address, const std::vector<Value>& arguments);
    Message receive(std::uint32_t maximum);
    std::vector<Value> get(const std::string& address);
    long integer(const std::string& address);
    SelectionList selectionList(const std::string& prefix);

    static std::string encode(std::string_view address, const std::vector<Value>& arguments) {
        return dposc::encode(address, arguments);
    }
    static Message decode(std::string_view bytes) { return dposc::decode(bytes); }

private:
    using Deadline = std::chrono::steady_clock::time_point;
    std::string read(std::size_t count, Deadline deadline);
    Message await(const std::string& address);
    int fd_ = -1;
    int wake_ = -1; // an eventfd the stop token signals
    std::chrono::milliseconds timeout_;
    std::optional<std::stop_callback<std::function<void()>>> onStop_;
};

} // namespace qel
