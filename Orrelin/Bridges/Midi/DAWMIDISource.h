#pragma once
// The application's end of a MIDI connection to a script inside a DAW: a virtual source the script
// reads and, optionally, a virtual destination it writes feedback to. One running instance owns
// the pair, through an exclusive lock on a lock file of the caller's choice.

#include "Platform/MidiPorts.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qel {

class DAWMIDISource final {
public:
    class Failure : public std::runtime_error {
    public:
        enum class Kind { midi, invalidName, invalidMessage, lockUnavailable, alreadyRunning };

        static Failure midi(std::int32_t status) { return Failure(Kind::midi, status); }
        explicit Failure(Kind kind) : Failure(kind, 0) {}

        Kind kind() const { return kind_; }
        // The system's status; 0 for every case but `midi`.
        std::int32_t status() const { return status_; }
        bool operator==(const Failure& other) const {
            return kind_ == other.kind_ && status_ == other.status_;
        }

    private:
        Failure(Kind kind, std::int32_t status);
        Kind kind_;
        std::int32_t status_;
    };

    using Feedback = std::function<void(std::span<const std::uint8_t>)>;

    // The port names in use and their fixed unique ids.
    static constexpr const char* flStudioName = "QEL Orrelin";
    static constexpr const char* cubaseName = "Orrelin Cubase";
    static constexpr const char* nuendoName = "Orrelin Nuendo";
    static constexpr const char* fenderName = "Orrelin Fender Probe";
    // Four bytes, most significant first, the last 1 for the source and 2 for the destination;
    // absent for any other name.
    static std::optional<std::uint32_t> uniqueID(std::string_view name, bool feedback);

    // Opens the pair; the feedback callback (on the MIDI thread, once per packet) makes the
    // destination. Throws Failure; nothing stays open then.
    DAWMIDISource(platform::MidiPorts& ports, std::string name, const std::filesystem::path& lockFile,
                  Feedback feedback = {});
    ~DAWMIDISource();
    DAWMIDISource(const DAWMIDISource&) = delete;
    DAWMIDISource& operator=(const DAWMIDISource&) = delete;

    // Sends the bytes as one packet from the source. Throws Failure.
    void sendPacket(std::span<const std::uint8_t> bytes);
    void sendPacket(std::string_view bytes);
    // Frames a 7-bit JSON object for FL Studio and sends it. Throws Failure.
    void sendFLCommand(std::string_view json);
    // Releases the ports and the lock; the lock file stays. Idempotent.
    void stop();

    const std::string& name() const { return name_; }
    // Feedback packets the MIDI layer dropped because its receive queue was full (each one noted
    // in the diagnostic log there).
    std::uint64_t droppedPackets() const {
        return feedbackEndpoint_ ? feedbackEndpoint_->droppedPackets() : 0;
    }
    bool isOpen() const { return source_ != nullptr; }

private:
    int lockFD_ = -1;
    std::unique_ptr<platform::MidiClient> client_;
    std::unique_ptr<platform::MidiSource> source_;
    std::unique_ptr<platform::MidiDestination> feedbackEndpoint_;
    std::string name_;
};

} // namespace qel
