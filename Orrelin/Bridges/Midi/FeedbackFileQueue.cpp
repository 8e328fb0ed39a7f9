#include "Orrelin/Bridges/Midi/FeedbackFileQueue.h"

#include "PluginCore/Support/DiagnosticLog.h"
#include "PluginCore/Support/Files.h"

namespace qel {

FeedbackFileQueue::FeedbackFileQueue(std::filesystem::path directory, Written written)
    : directory_(std::move(directory)), written_(std::move(written)), thread_([this] { run(); }) {}

FeedbackFileQueue::~FeedbackFileQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void FeedbackFileQueue::put(const std::string& name, json::Value object, bool coalesce) {
    {
        std::lock_guard lock(mutex_);
        ++received_;
        // A frame kept on its own gets a key no other frame shares ('\n' is in no file name).
        const std::string key = coalesce ? name : name + '\n' + std::to_string(received_);
        auto [at, fresh] = pending_.try_emplace(key);
        if (fresh)
            order_.push_back(key);
        at->second.name = name;
        at->second.object = std::move(object); // the newest replaces a pending one
    }
    changed_.notify_all();
}

void FeedbackFileQueue::skip() {
    {
        std::lock_guard lock(mutex_);
        ++received_;
        settleIfIdle();
    }
    changed_.notify_all();
}

void FeedbackFileQueue::settleIfIdle() {
    if (order_.empty() && !writing_)
        settled_ = received_;
}

void FeedbackFileQueue::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !order_.empty(); });
        if (order_.empty())
            return;
        auto node = pending_.extract(order_.front());
        order_.pop_front();
        const std::string name = node.mapped().name;
        writing_ = true;
        lock.unlock();
        bool stored = false;
        try {
            const std::string text = json::write(node.mapped().object, json::Style::compact);
            if (text.size() <= maxFileBytes) {
                files::writeAtomically(directory_ / (name + ".json"), text);
                stored = true;
            } else {
                diagnostics::note("feedback \"" + name + "\" not stored: larger than its readers take");
            }
        } catch (const std::exception& error) {
            diagnostics::note("feedback \"" + name + "\" not stored: " + error.what());
        }
        if (stored && written_) {
            try {
                written_(name, node.mapped().object);
            } catch (...) {
                // An observer's failure is its own; the next file still goes out.
            }
        }
        lock.lock();
        writing_ = false;
        if (stored)
            ++writes_;
        settleIfIdle();
        changed_.notify_all();
    }
}

std::uint64_t FeedbackFileQueue::framesHandled() const {
    std::lock_guard lock(mutex_);
    return settled_;
}

bool FeedbackFileQueue::waitForFrames(std::uint64_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return settled_ >= count; });
}

void FeedbackFileQueue::drain() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return settled_ >= received_; });
}

std::uint64_t FeedbackFileQueue::filesWritten() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

} // namespace qel
