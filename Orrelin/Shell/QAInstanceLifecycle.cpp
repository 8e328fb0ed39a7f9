#include "Orrelin/Shell/QAInstanceLifecycle.h"

#include "Orrelin/Support/ClockPause.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace qel {

namespace fs = std::filesystem;

namespace {

constexpr const char* executableName = "QELOrrelin";

bool isTestIdentifier(const std::optional<std::string>& identifier) {
    return identifier && text::startsWith(*identifier, "ch.qelmedia.") && text::endsWith(*identifier, ".qa");
}

fs::path standardised(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path())
        normal = normal.parent_path();
    return normal;
}

// The bundle's folder with links resolved lies directly in the test folder, and the executable is
// the bundle's own "Contents/MacOS/QELOrrelin" (no link to elsewhere either).
bool isProgramBundleIn(const fs::path& bundle, const fs::path& executable,
                       const fs::path& resolvedTestFolder) {
    auto resolvedBundle = files::resolvedPath(bundle);
    auto resolvedExecutable = files::resolvedPath(executable);
    return resolvedBundle && resolvedExecutable && resolvedBundle->parent_path() == resolvedTestFolder &&
           *resolvedExecutable == *resolvedBundle / "Contents/MacOS" / executableName;
}

} // namespace

QAInstanceLifecycle::QAInstanceLifecycle(const platform::Platform& platform, std::ostream& err,
                                         std::stop_token stop)
    : clock_(platform.clock), mainBundle_(platform.mainBundle),
      runningApplications_(platform.runningApplications), err_(err), stop_(std::move(stop)) {}

std::optional<fs::path> QAInstanceLifecycle::testFolder(const platform::MainBundle& mainBundle) {
    auto libraryFolder = mainBundle.infoString(testingLibraryKey);
    if (!libraryFolder || !text::startsWith(*libraryFolder, "/"))
        return std::nullopt;
    if (!isTestIdentifier(mainBundle.bundleIdentifier()))
        return std::nullopt;
    auto executable = mainBundle.executableLocation();
    if (!executable || executable->filename() != executableName)
        return std::nullopt;
    auto location = mainBundle.bundleLocation();
    if (!location)
        return std::nullopt;
    const fs::path bundle = standardised(*location);
    if (bundle.extension() != ".app")
        return std::nullopt;
    const fs::path folder = bundle.parent_path();
    if (folder.filename() != "qa")
        return std::nullopt;
    auto resolvedFolder = files::resolvedPath(folder);
    if (!resolvedFolder || !isProgramBundleIn(bundle, *executable, *resolvedFolder))
        return std::nullopt;
    return folder;
}

bool QAInstanceLifecycle::isOlderTestInstance(const platform::RunningApplication& application,
                                              int currentProcess, const fs::path& resolvedTestFolder) {
    if (application.processIdentifier() == currentProcess || application.isTerminated())
        return false;
    if (!isTestIdentifier(application.bundleIdentifier()))
        return false;
    auto executable = application.executableLocation();
    if (!executable || executable->filename() != executableName)
        return false;
    auto bundle = application.bundleLocation();
    if (!bundle || standardised(*bundle).extension() != ".app")
        return false;
    return isProgramBundleIn(*bundle, *executable, resolvedTestFolder);
}

QCoro::Task<bool> QAInstanceLifecycle::prepare() {
    auto folder = testFolder(mainBundle_);
    if (!folder)
        co_return true;
    auto resolvedFolder = files::resolvedPath(*folder);
    if (!resolvedFolder)
        co_return true;

    // One listing only: an instance that starts while we wait is not noticed.
    const int self = runningApplications_.currentProcessIdentifier();
    std::vector<std::shared_ptr<platform::RunningApplication>> older;
    for (auto& application : runningApplications_.list())
        if (application && isOlderTestInstance(*application, self, *resolvedFolder))
            older.push_back(application);
    for (auto& application : older)
        application->terminate();

    auto allEnded = [&older] {
        return std::all_of(older.begin(), older.end(),
                           [](const auto& application) { return application->isTerminated(); });
    };
    if (allEnded())
        co_return true;
    for (int pause = 1; pause <= maximumPauses; ++pause) {
        if (!co_await ClockPause(clock_, pollInterval, stop_))
            co_return false;
        // After the last pause the deadline has passed: no further look.
        if (pause < maximumPauses && allEnded())
            co_return true;
    }
    err_ << refusal;
    err_.flush();
    co_return false;
}

} // namespace qel
