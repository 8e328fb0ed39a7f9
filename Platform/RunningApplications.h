#pragma once
// The workspace's list of running applications, with each one's terminated flag and the ordinary
// request to quit.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qel::platform {

// One application process. The facts are those of the listing; the terminated flag follows the
// process as long as the object lives.
class RunningApplication {
public:
    virtual ~RunningApplication() = default;
    virtual int processIdentifier() const = 0;
    virtual std::optional<std::string> bundleIdentifier() const = 0;
    virtual std::optional<std::filesystem::path> bundleLocation() const = 0;
    virtual std::optional<std::filesystem::path> executableLocation() const = 0;
    virtual bool isTerminated() const = 0;
    // Asks the application to quit, as the user would; never a forced kill. False when the request
    // could not be delivered.
    virtual bool terminate() = 0;
};

class RunningApplications {
public:
    virtual ~RunningApplications() = default;
    virtual int currentProcessIdentifier() const = 0;
    // The applications running now, this process among them.
    virtual std::vector<std::shared_ptr<RunningApplication>> list() const = 0;
};

} // namespace qel::platform
