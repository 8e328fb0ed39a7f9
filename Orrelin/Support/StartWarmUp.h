#pragma once
// Process-wide set-ups the first window would otherwise pay on the UI thread, done while the
// library is being read: OpenSSL seeds its random generator on the first id made, and ICU builds
// its tables for regular expressions on the first pattern compiled. Both are safe from any thread.

#include <thread>

namespace qel {

class StartWarmUp {
public:
    // Starts on a thread of its own; on this thread when none can be started.
    StartWarmUp();
    // Waits for the thread.
    ~StartWarmUp();
    StartWarmUp(const StartWarmUp&) = delete;
    StartWarmUp& operator=(const StartWarmUp&) = delete;

    // The set-ups themselves.
    static void run() noexcept;

private:
    std::thread thread_;
};

} // namespace qel
