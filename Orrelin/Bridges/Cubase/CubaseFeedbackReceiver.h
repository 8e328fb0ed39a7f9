#pragma once
// Takes the MIDI Remote script's SysEx feedback on the MIDI thread and keeps the latest object of
// each kind (status, prepared, receipt, catalogue page n) as a small JSON file in the bridge
// folder, where the connection polls it. The MIDI thread only decodes; the files are written in
// order by the receiver's file queue. Move receipts are also announced in the process, once their
// file is in place.

#include "Orrelin/Bridges/Midi/FeedbackFileQueue.h"
#include "Platform/Clock.h"
#include "PluginCore/Insert/DAWSysExDecoder.h"
#include "PluginCore/Support/Json.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace qel {

class CubaseFeedbackReceiver {
public:
    // The in-process announcement of a move receipt; the object is the receipt's "id".
    static constexpr const char* moveReceipt = "Vellumo.SteinbergMoveReceipt";
    // Catalogue pages 0 ... 819.
    static constexpr std::int64_t maxPages = 820;

    CubaseFeedbackReceiver(std::filesystem::path directory, DAWSysExProtocol bridge, platform::Clock& clock);

    // One incoming packet, on the MIDI thread. Never throws; a payload that does not fit is skipped.
    void receive(std::span<const std::uint8_t> bytes);

    // The largest feedback file the connection reads.
    static constexpr std::size_t maxFileBytes = FeedbackFileQueue::maxFileBytes;

    // Observers of the move receipts (called on the file queue's thread, after the receipt's file
    // is written).
    using Observer = std::function<void(const std::string& id)>;
    std::uint64_t observe(Observer observer);
    void removeObserver(std::uint64_t token);

    // Sends, then reads at each receipt announced for `id` and after each of 100 poll intervals;
    // the first result read, or none after the last interval. Errors of `send`/`read` pass on;
    // platform::Cancelled when `stop` ends a wait.
    std::optional<json::Value> awaitMoveReceipt(const std::string& id, platform::Clock::Duration pollInterval,
                                                const std::function<void()>& send,
                                                const std::function<std::optional<json::Value>()>& read,
                                                std::stop_token stop = {});

    // The frames completed so far, stored or skipped (for tests that wait for the script's output).
    std::uint64_t framesHandled() const;
    bool waitForFrames(std::uint64_t count, std::chrono::milliseconds limit) const;
    std::uint64_t filesWritten() const { return files_.filesWritten(); }
    // Waits until the files of every frame received so far are written.
    void drain() const { files_.drain(); }

    const std::filesystem::path& directory() const { return directory_; }

private:
    void handle(const std::string& payload);
    void written(const std::string& name, const json::Value& object);

    bool steinberg_;
    std::mutex decoding_; // the decoder's state, for one MIDI thread at a time
    DAWSysExDecoder decoder_;
    std::filesystem::path directory_;
    platform::Clock& clock_;
    std::mutex observing_;
    std::uint64_t nextObserver_ = 1;
    std::vector<std::pair<std::uint64_t, Observer>> observers_;
    FeedbackFileQueue files_; // last: its writer ends before the rest goes
};

// True when the JSON text nests no deeper than `limit` (strings skipped); guards the parser.
bool jsonDepthWithin(std::string_view text, int limit);

} // namespace qel
