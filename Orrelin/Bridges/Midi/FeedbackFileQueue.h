#pragma once
// Writes a DAW script's feedback objects as "<name>.json" files of the bridge folder, in the order
// they came, on a thread of its own: the MIDI thread only decodes and queues. An object replaces a
// pending one of the same name, so a flood of status frames costs one write per turn of the writer,
// not one per frame, and a receipt behind them is written as soon as it is queued.

#include "PluginCore/Support/Json.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace qel {

class FeedbackFileQueue {
public:
    // The largest file written: a frame's payload rewritten compactly ("/" becomes "\/") with the
    // "received_at" key added. Readers of the files take this as their limit.
    static constexpr std::size_t maxFileBytes = 2 * 65536 + 256;

    // Called on the writer thread once the file of an object is in place.
    using Written = std::function<void(const std::string& name, const json::Value& object)>;

    explicit FeedbackFileQueue(std::filesystem::path directory, Written written = {});
    // Writes what is pending, then ends the writer.
    ~FeedbackFileQueue();
    FeedbackFileQueue(const FeedbackFileQueue&) = delete;
    FeedbackFileQueue& operator=(const FeedbackFileQueue&) = delete;

    // Queues one frame's object for "<name>.json". A receipt answers one command, so it is written
    // and announced on its own rather than replaced by the next one (`coalesce` false).
    void put(const std::string& name, json::Value object, bool coalesce = true);
    // One frame that is not stored (malformed, unknown kind).
    void skip();

    // The frames received so far whose object is written, superseded or skipped.
    std::uint64_t framesHandled() const;
    // Waits until `count` frames are handled; false when `limit` passes first.
    bool waitForFrames(std::uint64_t count, std::chrono::milliseconds limit) const;
    // Waits until every frame received so far is handled.
    void drain() const;
    // Files written so far (one per turn of a coalesced name).
    std::uint64_t filesWritten() const;

    const std::filesystem::path& directory() const { return directory_; }

private:
    struct Pending {
        std::string name;
        json::Value object;
    };
    void run();
    void settleIfIdle();

    std::filesystem::path directory_;
    Written written_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::list<std::string> order_;
    std::unordered_map<std::string, Pending> pending_;
    std::uint64_t received_ = 0;
    std::uint64_t settled_ = 0;
    std::uint64_t writes_ = 0;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace qel
