#pragma once
// Child processes of this machine: posix_spawn into a new process group, a process descriptor for
// the wait (so a signal never reaches a later process with the same number), and pipes drained
// while waiting so a talkative child never blocks on a full pipe.

#include "Platform/Processes.h"

namespace qel::platform::linux_impl {

class SystemProcesses final : public Processes {
public:
    // The deadlines of the waits are read from this clock.
    explicit SystemProcesses(Clock& clock) : clock_(clock) {}

    std::unique_ptr<Child> spawn(std::vector<std::string> argv, Environment environment, SpawnOptions options,
                                 std::string* error = nullptr) override;

private:
    Clock& clock_;
};

} // namespace qel::platform::linux_impl
