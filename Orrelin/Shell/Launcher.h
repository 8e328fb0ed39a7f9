#pragma once
// The start routine: decides once per process, in a fixed order, which role the process takes —
// the menu-bar companion, one command-line mode or the windowed application.

#include "Platform/Platform.h"

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class Launcher {
public:
    // Runs the first branch whose condition holds and returns the process's exit status: 0,
    // CommandLine::failureStatus for a mode that could not do its job, or 2 for a line that
    // cannot be run and a mode this version lacks. Element 0 of the arguments is the executable's
    // path; CommandLine checks them all.
    // The windowed application's event loop; by default `OrrelinApp::main`.
    using WindowedApplication =
        std::function<void(const platform::Platform& platform, const std::vector<std::string>& arguments)>;

    static int main(const std::vector<std::string>& arguments, const platform::Platform& platform,
                    std::ostream& out, std::ostream& err, const WindowedApplication& windowed = {});

    // A mode that is not built yet must not pass for an empty result.
    static constexpr int unavailableStatus = 2;
    // The line on standard error for such a mode.
    static std::string unavailable(std::string_view option);

private:
    // False when another test instance keeps running: the process then ends without a window.
    static bool prepareTestInstance(const platform::Platform& platform, std::ostream& err);
    // True when a copy in the Applications folder has been opened and takes over.
    static bool installFromDownloads(std::string_view appName, const std::vector<std::string>& arguments,
                                     const platform::Platform& platform);
};

} // namespace qel
