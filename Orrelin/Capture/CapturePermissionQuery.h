#pragma once
// Asks a capture helper for its own screen-recording permission: the helper is started with one
// permission switch and answers with one word. Its pipe is read while it runs (a full pipe would
// otherwise hold it up), a helper still running after 20 seconds is asked to end, and one that
// ignores that is ended 5 seconds later.

#include "PluginCore/Capture/CaptureHelperProtocol.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

namespace qel {

namespace platform {
class Clock;
class Processes;
} // namespace platform

class CapturePermissionQuery {
public:
    static constexpr std::chrono::seconds answerLimit{20};
    static constexpr std::chrono::seconds terminationGrace{5};

    // `bundle` is the application bundle holding the helpers; none means there are none.
    CapturePermissionQuery(platform::Processes& processes, platform::Clock& clock,
                           std::optional<std::filesystem::path> bundle);

    // The helper's executable inside the bundle; empty without a bundle.
    std::filesystem::path executable(const std::string& name) const;
    // True exactly when the helper answered "allowed"; `request` lets it ask the user. Runs the
    // helper off the UI thread; never throws.
    QCoro::Task<bool> check(std::string name, bool request) const;
    // The same, blocking, on the calling thread.
    bool checkNow(const std::string& name, bool request) const;

private:
    platform::Processes& processes_;
    platform::Clock& clock_;
    std::optional<std::filesystem::path> bundle_;
};

} // namespace qel
