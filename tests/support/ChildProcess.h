#pragma once
// Runs a program to its end and collects what it printed, for tests of the real executables.

#include <filesystem>
#include <functional>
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

// The user id of "nobody".
constexpr unsigned nobodyUser = 65534;

// Hands a folder and everything below it to the user (links themselves, not their targets).
void giveAway(const std::filesystem::path& folder, unsigned user);

// Runs `work` in a forked child under the user id and returns the text it returned; absent when the
// child could not switch or did not finish.
std::optional<std::string> runAsUser(unsigned user, const std::function<std::string()>& work);

// Permissions do not keep the superuser out: as root, the folder is handed to "nobody" and `work`
// runs as that user; otherwise it simply runs.
std::optional<std::string> runUnprivileged(const std::filesystem::path& folder,
                                           const std::function<std::string()>& work);

} // namespace qel::test
