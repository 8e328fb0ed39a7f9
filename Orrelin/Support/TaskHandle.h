#pragma once
// The handle the store keeps of one piece of long-running work: whoever holds it can cancel the
// work, which watches the token. Copies refer to the same work.

#include <stop_token>

namespace qel {

class TaskHandle {
public:
    TaskHandle() = default;

    std::stop_token token() const { return source_.get_token(); }
    void cancel() { source_.request_stop(); }
    bool isCancelled() const { return source_.stop_requested(); }

    bool operator==(const TaskHandle& other) const { return source_ == other.source_; }

private:
    std::stop_source source_;
};

} // namespace qel
