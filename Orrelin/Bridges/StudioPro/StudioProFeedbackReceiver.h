#pragma once
// Turns the probe's feedback frames (tag "G") into JSON files of the bridge folder, one per kind,
// stamped with the moment of reception. The MIDI thread only decodes; the files are written in
// order by the receiver's file queue, the newest object of a kind replacing a pending one.

#include "Orrelin/Bridges/Midi/FeedbackFileQueue.h"
#include "Platform/Clock.h"
#include "PluginCore/Insert/DAWSysExDecoder.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>

namespace qel {

class StudioProFeedbackReceiver {
public:
    // The largest feedback file the connection reads.
    static constexpr std::size_t maxFileBytes = FeedbackFileQueue::maxFileBytes;

    StudioProFeedbackReceiver(std::filesystem::path directory, platform::Clock& clock);

    // Malformed messages and failed writes are skipped (a failed write noted in the diagnostic log).
    void receive(std::span<const std::uint8_t> bytes);

    // The frames handled so far: written, superseded by a newer one of their kind, or skipped.
    std::uint64_t framesHandled() const { return files_.framesHandled(); }
    bool waitForFrames(std::uint64_t count, std::chrono::milliseconds limit) const {
        return files_.waitForFrames(count, limit);
    }
    std::uint64_t filesWritten() const { return files_.filesWritten(); }
    // Waits until the files of every frame received so far are written.
    void drain() const { files_.drain(); }

private:
    std::mutex mutex_;
    DAWSysExDecoder decoder_;
    platform::Clock& clock_;
    FeedbackFileQueue files_;
};

} // namespace qel
