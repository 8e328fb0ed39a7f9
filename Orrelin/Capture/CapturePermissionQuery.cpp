#include "Orrelin/Capture/CapturePermissionQuery.h"

#include "Orrelin/Support/InBackground.h"
#include "Platform/Clock.h"
#include "Platform/Processes.h"

#include <csignal>
#include <qcoro/qcorofuture.h>
#include <unistd.h>

namespace qel {

namespace fs = std::filesystem;

CapturePermissionQuery::CapturePermissionQuery(platform::Processes& processes, platform::Clock& clock,
                                               std::optional<fs::path> bundle)
    : processes_(processes), clock_(clock), bundle_(std::move(bundle)) {}

fs::path CapturePermissionQuery::executable(const std::string& name) const {
    return bundle_ ? CaptureHelperProtocol::executable(*bundle_, name) : fs::path();
}

bool CapturePermissionQuery::checkNow(const std::string& name, bool request) const {
    const fs::path program = executable(name);
    std::error_code error;
    if (program.empty() || !fs::is_regular_file(program, error) || ::access(program.c_str(), X_OK) != 0)
        return false;
    platform::SpawnOptions options;
    options.outputLimit = 4096; // one word is expected; the rest is read and dropped
    auto child = processes_.spawn({program.string(), request ? CaptureHelperProtocol::permissionRequestSwitch
                                                             : CaptureHelperProtocol::permissionStatusSwitch},
                                  {}, options);
    if (!child)
        return false;
    auto status = child->wait(clock_.now() + answerLimit);
    if (!status) {
        child->kill(SIGTERM);
        status = child->wait(clock_.now() + terminationGrace);
    }
    if (!status) {
        child->kill(SIGKILL);
        // The group is gone after SIGKILL; the wait only collects it.
        child->wait(clock_.now() + std::chrono::hours(1));
    }
    return CaptureHelperProtocol::permissionGranted(child->standardOutput());
}

QCoro::Task<bool> CapturePermissionQuery::check(std::string name, bool request) const {
    // The query owns copies of what it uses; the panel may be gone when it ends.
    // Made before the pause: GCC 12 destroys a temporary of a co_await expression twice.
    QFuture<bool> asking = inBackground(
        [&processes = processes_, &clock = clock_, bundle = bundle_, name, request] {
            return CapturePermissionQuery(processes, clock, bundle).checkNow(name, request);
        },
        background::utility);
    const bool granted = co_await asking;
    co_return granted;
}

} // namespace qel
