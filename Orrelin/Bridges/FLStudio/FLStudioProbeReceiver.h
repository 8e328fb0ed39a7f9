#pragma once
// Turns the FL Studio script's SysEx feedback into the status file: complete frames with the FL
// feedback header whose 7-bit payload is a JSON object of probe version 1 replace the file,
// unchanged. Fed on the MIDI thread; one lock serialises the buffer and the write.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <vector>

namespace qel {

class FLStudioProbeReceiver {
public:
    static constexpr std::size_t maxFrameBytes = 65'536;

    explicit FLStudioProbeReceiver(std::filesystem::path output) : output_(std::move(output)) {}

    // Never fails.
    void receive(std::span<const std::uint8_t> bytes);

private:
    void complete();

    std::mutex lock_;
    std::vector<std::uint8_t> buffer_;
    std::filesystem::path output_;
};

} // namespace qel
