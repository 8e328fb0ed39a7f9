#pragma once
// An X server of the test's own (Xvfb on a free display number, no TCP), ended with the test, and a
// program started on it with its output readable line by line.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qel::test {

class XvfbServer {
public:
    // Starts Xvfb; `running()` is false when it could not start (not installed). With
    // `endsWithLastClient`, the server ends once its last client has gone, so that it does not
    // outlive a test program that holds a connection for its whole run and is killed.
    explicit XvfbServer(bool endsWithLastClient = false);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return pid_ > 0 && !display_.empty(); }
    // ":N".
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

class SpawnedProgram {
public:
    // Runs the program with the extra environment entries ("NAME=value").
    SpawnedProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment);
    ~SpawnedProgram();
    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;

    pid_t pid() const { return pid_; }
    // The next line it prints; none when its output ends.
    std::optional<std::string> readLine();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

} // namespace qel::test
