// The toast on a real X server with a window manager from Debian (openbox): it appears over an
// active window of ours without taking the focus, a click on its free area reaches the window
// below, and a click on a slot button reaches the toast. The helper program reports what the X
// server did; the test starts the server, the window manager and the helper and ends them.

#include "support/XvfbServer.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qel::test {
namespace {

std::string sanitizerOptions() {
    std::string options = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    for (const std::string flag : {"strict_string_checks=1", "strict_string_checks=true"})
        for (auto at = options.find(flag); at != std::string::npos; at = options.find(flag))
            options.erase(at, flag.size());
    return "ASAN_OPTIONS=" + options;
}

TEST(InsertToastOnX11, KeepsTheFocusAndLetsFreeClicksThrough) {
    XvfbServer server;
    ASSERT_TRUE(server.running()) << "Xvfb is missing (scripts/install-deps.sh installs it)";
    const std::vector<std::string> environment{"DISPLAY=" + server.display(), "QT_QPA_PLATFORM=xcb",
                                               sanitizerOptions()};
    SpawnedProgram manager("openbox", {"--sm-disable"}, {"DISPLAY=" + server.display()});
    SpawnedProgram helper(QEL_INSERT_TOAST_X_HELPER, {}, environment);
    std::vector<std::string> report;
    while (auto line = helper.readLine()) {
        report.push_back(*line);
        if (*line == "done")
            break;
    }
    const std::vector<std::string> expected{
        "manager",          "active",     "focus-kept",       "toast-over-window",
        "free-click-below", "focus-kept", "slot-click-toast", "done"};
    EXPECT_EQ(report, expected);
}

} // namespace
} // namespace qel::test
