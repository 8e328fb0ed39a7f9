#pragma once
// Virtual MIDI ports as JACK MIDI ports: a client per port pair, its source an output port and its
// destination an input port, both carrying their given name as the pretty name and the unique id
// as a port property. Never starts a JACK server: without one, creating a client fails.

#include "Platform/MidiPorts.h"

#include <optional>
#include <string>

namespace qel::platform::linux_impl {

class JackMidiPorts final : public MidiPorts {
public:
    // The JACK server to use; without one, JACK's default (JACK_DEFAULT_SERVER or "default").
    explicit JackMidiPorts(std::optional<std::string> serverName = std::nullopt);

    std::unique_ptr<MidiClient> createClient(const std::string& name) override;

    // Short names of the ports inside the client: "<client>:source" and "<client>:destination".
    static constexpr const char* sourcePortName = "source";
    static constexpr const char* destinationPortName = "destination";
    // The port property that holds the unique id, as a decimal 32-bit signed number.
    static constexpr const char* uniqueIDProperty = "urn:qelmedia:orrelin:midi:unique-id";

private:
    std::optional<std::string> serverName_;
};

} // namespace qel::platform::linux_impl
