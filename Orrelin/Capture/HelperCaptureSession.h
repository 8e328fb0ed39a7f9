#pragma once
// The capture session over the real helper programs: one child process per run in a private work
// folder, watched by a deadline on the scheduler, optionally kept away from the keyboard focus,
// and judged from its exit status and files once it has ended. UI thread only.

#include "Orrelin/Capture/AUCaptureSession.h"
#include "PluginCore/Capture/CaptureHelperProtocol.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace qel {

class Scheduler;

namespace platform {
class Clock;
class Processes;
class Workspace;
} // namespace platform

class HelperCaptureSession final : public AUCaptureSession {
public:
    struct Context {
        platform::Processes& processes;
        platform::Clock& clock;
        Scheduler& scheduler;
        // For the focus guard of background captures; none leaves the focus alone.
        platform::Workspace* workspace = nullptr;
        // The application bundle whose "Contents/Helpers" hold the helpers.
        std::optional<std::filesystem::path> bundle;
        // Where work folders are made: the user's private temporary folder.
        std::filesystem::path temporary;
        CaptureHelperProtocol::User user;
    };

    explicit HelperCaptureSession(Context context);
    // Ends a helper still running; its run then never completes.
    ~HelperCaptureSession() override;

    QCoro::Task<std::string> run(AUCaptureRequest request, RunOptions options = {},
                                 std::stop_token stop = {}) override;
    void cancel() override;
    std::vector<std::string> capturedCategories() const override;
    std::optional<std::string> completionWarning() const override;

    // The user, folder and display session of this process, for the application's sessions.
    static CaptureHelperProtocol::User currentUser(const std::filesystem::path& temporary);
    // The user's private temporary folder: the XDG runtime folder, else one made 0700 in the
    // user's cache folder. Never a folder other users can write to.
    static std::filesystem::path privateTemporaryFolder();

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace qel
