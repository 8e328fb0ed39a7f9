#include "support/sim/SerialQueue.h"

namespace qel::test::sim {

SerialQueue::SerialQueue(VirtualTime& time, std::string name) : time_(time), name_(std::move(name)) {
    worker_ = time_.startThread("queue " + name_, [this] {
        for (;;) {
            std::function<void()> next;
            time_.waitUntil("work on queue " + name_, [this] { return stopping_ || !work_.empty(); });
            bool stop = false;
            time_.change([&] {
                stop = stopping_;
                if (!stop && !work_.empty()) {
                    next = std::move(work_.front());
                    work_.pop_front();
                }
            });
            if (stop)
                return;
            if (next)
                next();
        }
    });
}

SerialQueue::~SerialQueue() {
    stop_.request_stop();
    time_.change([this] {
        stopping_ = true;
        work_.clear();
    });
    worker_.join();
}

void SerialQueue::post(std::function<void()> work) {
    time_.change([&] { work_.push_back(std::move(work)); });
}

} // namespace qel::test::sim
