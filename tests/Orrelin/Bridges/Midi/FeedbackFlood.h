#pragma once
// A DAW script's feedback as a flood: a JACK client of the test's own whose source is connected to
// the application's destination port, sending SysEx feedback frames as fast as JACK takes them.

#include "Platform/Linux/JackMidiPorts.h"
#include "PluginCore/Insert/DAWSysExProtocol.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qel::test {

class FeedbackFlood {
public:
    // Connects "<client>:source" to "<application port>:destination" on the server.
    FeedbackFlood(platform::linux_impl::JackMidiPorts& ports, const std::string& server,
                  const std::string& client, const std::string& applicationPort);

    // One frame of the protocol around the JSON text; waits while JACK's queue is full.
    void send(DAWSysExProtocol protocol, const std::string& json);
    std::uint64_t sent() const { return sent_; }

    static std::string frame(DAWSysExProtocol protocol, const std::string& json);
    static std::string status(std::uint64_t sequence);

private:
    std::unique_ptr<platform::MidiClient> client_;
    std::unique_ptr<platform::MidiSource> source_;
    std::uint64_t sent_ = 0;
};

} // namespace qel::test
