#pragma once
// Turns the probe's feedback frames (tag "G") into JSON files of the bridge folder, one per kind,
// stamped with the moment of reception. Runs on the MIDI thread under its own lock.

#include "Platform/Clock.h"
#include "PluginCore/Insert/DAWSysExDecoder.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>

namespace qel {

class StudioProFeedbackReceiver {
public:
    StudioProFeedbackReceiver(std::filesystem::path directory, platform::Clock& clock);

    // Malformed messages and failed writes are skipped without a report.
    void receive(std::span<const std::uint8_t> bytes);

private:
    std::mutex mutex_;
    DAWSysExDecoder decoder_;
    std::filesystem::path directory_;
    platform::Clock& clock_;
};

} // namespace qel
