#pragma once
// Virtual MIDI ports that other programs (the DAWs' scripts) read and write: a client, its virtual
// sources (we send, they read) and destinations (they send, we receive). Status codes are
// CoreMIDI's, so the callers' messages name the same numbers as on the Mac.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace qel::platform {

namespace midi_status {
inline constexpr std::int32_t invalidClient = -10830;
inline constexpr std::int32_t invalidPort = -10831;
inline constexpr std::int32_t messageSendErr = -10838;
inline constexpr std::int32_t serverStartErr = -10839;
inline constexpr std::int32_t objectNotFound = -10842;
inline constexpr std::int32_t idNotUnique = -10843;
inline constexpr std::int32_t unknownError = -10845;
} // namespace midi_status

class MidiError : public std::runtime_error {
public:
    explicit MidiError(std::int32_t status)
        : std::runtime_error("MIDI status " + std::to_string(status)), status_(status) {}
    std::int32_t status() const { return status_; }

private:
    std::int32_t status_;
};

class MidiSource {
public:
    virtual ~MidiSource() = default;
    // Sends the bytes as one packet to every reader of the source. Throws MidiError.
    virtual void send(std::span<const std::uint8_t> bytes) = 0;
};

// Receives until it is destroyed; no callback runs after the destructor returns.
class MidiDestination {
public:
    virtual ~MidiDestination() = default;
    // Packets that arrived while the receive queue was full and were dropped.
    virtual std::uint64_t droppedPackets() const { return 0; }
};

// One packet's bytes; runs on the MIDI receive thread. A SysEx message may arrive in pieces.
using MidiPacketHandler = std::function<void(std::span<const std::uint8_t>)>;

class MidiClient {
public:
    virtual ~MidiClient() = default;
    // Without a unique id the system assigns one. Both throw MidiError.
    virtual std::unique_ptr<MidiSource> createSource(const std::string& name,
                                                     std::optional<std::uint32_t> uniqueID) = 0;
    virtual std::unique_ptr<MidiDestination> createDestination(const std::string& name,
                                                               std::optional<std::uint32_t> uniqueID,
                                                               MidiPacketHandler onPacket) = 0;
};

class MidiPorts {
public:
    virtual ~MidiPorts() = default;
    // Throws MidiError, for example serverStartErr when the MIDI service is not running.
    virtual std::unique_ptr<MidiClient> createClient(const std::string& name) = 0;
};

} // namespace qel::platform
