#pragma once
// Runs a program to its end and collects what it printed, for tests of the real executables.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qel::test {

struct ChildResult {
    int exitStatus = -1; // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

struct ChildOptions {
    // Set or replaced in the inherited environment.
    std::map<std::string, std::string> environment;
    // Run under this user and group id (the caller must be allowed to switch).
    std::optional<unsigned> user;
};

// Throws std::runtime_error when the program cannot be started.
ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildOptions& options = {});

} // namespace qel::test
