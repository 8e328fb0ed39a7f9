#pragma once
// One run of a program with bounded input and output: the input goes through a pipe that is
// closed before the launch, the output is read up to a cap, and an optional deadline on the
// project's clock ends the whole process group. Standard error goes to the null device.

#include "Platform/Clock.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qel::process {

class ProcessError : public std::runtime_error {
public:
    enum class Reason { launch, inputTooLarge, outputTooLarge, timedOut, io };
    ProcessError(Reason reason, const std::string& message, int code = 0)
        : std::runtime_error(message), reason_(reason), code_(code) {}
    Reason reason() const { return reason_; }
    // The errno of a launch or I/O failure.
    int code() const { return code_; }

private:
    Reason reason_;
    int code_;
};

struct Deadline {
    // The project's clock; none: the machine's monotonic clock.
    platform::Clock* clock = nullptr;
    platform::Clock::Duration after{};
};

struct Options {
    std::size_t inputLimit = 4095;     // more input bytes fail before anything starts
    std::size_t outputLimit = 1 << 20; // more output bytes end the run
    std::size_t chunkSize = 131072;
    std::optional<Deadline> deadline;
};

struct Result {
    // -1 when the program did not exit normally.
    int exitStatus = -1;
    std::string output;
};

// Runs `executable` (an absolute path; no shell, no search path) with `arguments`. Throws
// ProcessError; on every way out the child has ended and been waited for.
Result run(const std::string& executable, const std::vector<std::string>& arguments,
           const std::optional<std::string>& input, const Options& options);

} // namespace qel::process
