#pragma once
// A serial queue in virtual time: one worker thread that takes part in the simulation and runs its work
// in order. Waiting for work counts as waiting, so time moves while the queue is idle.

#include "support/sim/VirtualTime.h"

#include <deque>
#include <functional>
#include <string>

namespace qel::test::sim {

class SerialQueue {
public:
    SerialQueue(VirtualTime& time, std::string name);
    // Work still queued is dropped; the running item finishes.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void post(std::function<void()> work);
    // The stop token of the queue's life, ended by the destructor.
    std::stop_token stopToken() const { return stop_.get_token(); }

private:
    VirtualTime& time_;
    std::string name_;
    std::deque<std::function<void()>> work_; // guarded by the time's lock
    bool stopping_ = false;
    std::stop_source stop_;
    VirtualTime::Thread worker_;
};

} // namespace qel::test::sim
