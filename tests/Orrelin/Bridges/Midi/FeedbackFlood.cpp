/*
 * Opens a MIDI source on a JACK server, connects it to the application's destination port and
 * sends framed JSON through it. The connection is made in the constructor, so the destination port
 * must exist by then. Sending retries until the source accepts the frame, which makes the count of
 * sent frames the number a receiver can be expected to reach.
 */
#include "FeedbackFlood.h"

#include <chrono>
#include <jack/jack.h>
#include <stdexcept>
#include <thread>

namespace qel::test {

FeedbackFlood::FeedbackFlood(platform::linux_impl::JackMidiPorts& ports, const std::string& server,
                             const std::string& client, const std::string& applicationPort) {
    client_ = ports.createClient(client);
    source_ = client_->createSource(client, std::nullopt);
    jack_status_t status{};
    // With JackNoStartServer a missing server makes the opening fail instead of starting one;
    // JackServerName makes JACK read the name passed as the last argument.
    auto options = static_cast<jack_options_t>(JackNoStartServer | JackServerName);
    jack_client_t* wiring = jack_client_open((client + "-wiring").c_str(), options, &status, server.c_str());
    if (!wiring)
        throw std::runtime_error("no client on the test's JACK server");
    const std::string from = client + ":" + platform::linux_impl::JackMidiPorts::sourcePortName;
    const std::string to = applicationPort + ":" + platform::linux_impl::JackMidiPorts::destinationPortName;
    const int connected = jack_connect(wiring, from.c_str(), to.c_str());
    // Closed before the result is looked at, so both outcomes release it. The connection belongs
    // to the two ports and outlives the client that made it.
    jack_client_close(wiring);
    if (connected != 0)
        throw std::runtime_error("cannot connect " + from + " to " + to);
}

std::string FeedbackFlood::frame(DAWSysExProtocol protocol, const std::string& json) {
    return std::string("\xF0\x7DQEL") + static_cast<char>(sysex::feedbackTag(protocol)) + json + "\xF7";
}

std::string FeedbackFlood::status(std::uint64_t sequence) {
    return R"({"version":1,"bridge_revision":2,"kind":"status","instance":"I1","seq":)" +
           std::to_string(sequence) + "}";
}

void FeedbackFlood::send(DAWSysExProtocol protocol, const std::string& json) {
    const std::string bytes = frame(protocol, json);
    const std::span<const std::uint8_t> packet(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                               bytes.size());
    for (;;) {
        try {
            source_->send(packet);
            // Counted after the source has taken the frame, so failed attempts do not raise the
            // number.
            ++sent_;
            return;
        } catch (const platform::MidiError&) {
            // JACK's queue is full until its next period: a pause paces the retries.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

} // namespace qel::test
