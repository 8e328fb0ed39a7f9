#pragma once
// A JACK server of the test's own: "jackd -n qel-jack-<uid>-<n> --no-realtime -d dummy -p 2048",
// started by the fixture, awaited until clients can connect, and ended with it. No hardware, no
// real-time rights. Its name comes from a small pool held through lock files, so a name is never
// lost for good to a test that was killed: its server is ended when the name is taken next. Tests
// with a server take turns on one machine (see the constructor for why), unless they run in a
// private namespace of tests/support/private_namespace.sh.

#include "support/TempDir.h"

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qel::test {

struct JackPortInfo {
    std::string name;
    bool isOutput = false;
    bool isMidi = false;
    std::string prettyName; // empty when the port has none
    std::string property;   // the value of the asked property, empty when absent
};

class JackServer {
public:
    // Fails the calling test (gtest fatal failure) when jackd cannot be started or never answers;
    // check started() afterwards.
    JackServer();
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    bool started() const { return ready_; }
    // The test runs with a /tmp and /dev/shm of its own, so its server and clients meet no others.
    static bool inPrivateNamespace();
    const std::string& name() const { return name_; }
    // What the server printed so far, for failure messages.
    std::string log() const;

    // The ports whose full names match the pattern (a JACK regular expression), with their
    // pretty name and the value of `property`. Waits, with a bounded number of tries, until at
    // least `atLeast` of them exist.
    std::vector<JackPortInfo> waitForPorts(const std::string& pattern, std::size_t atLeast,
                                           const std::string& property);

private:
    TempDir folder_;
    std::string name_;
    void stop();

    int turn_ = -1;
    int turns_ = -1;
    pid_t pid_ = -1;
    bool ready_ = false;
};

} // namespace qel::test
