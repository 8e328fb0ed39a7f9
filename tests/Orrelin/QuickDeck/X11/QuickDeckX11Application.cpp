// The application of the Quick Deck's X11 tests, made before the first test on an X server of the
// program's own (Xvfb), so that its windows are real X windows and its hot keys real key grabs.

#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "support/XvfbServer.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

class XvfbApplication final : public ::testing::Environment {
public:
    void SetUp() override {
        // The application's connection lasts as long as the program: the server ends with it.
        server_ = std::make_unique<qel::test::XvfbServer>(true);
        ASSERT_TRUE(server_->running()) << "Xvfb is missing (scripts/install-deps.sh installs it)";
        ::setenv("DISPLAY", server_->display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        qel::test::styleKitApplication();
    }

private:
    // Kept until the process ends: the application's connection outlives every test.
    std::unique_ptr<qel::test::XvfbServer> server_;
};

// Qt's X11 connection hands strndup text that is not terminated, which AddressSanitizer's strict
// string checks report although strndup never reads past its bound.
bool withoutStrictStringChecks() {
    const char* given = std::getenv("ASAN_OPTIONS");
    std::string options = given ? given : "";
    bool changed = false;
    for (const std::string flag : {"strict_string_checks=1", "strict_string_checks=true"})
        for (auto at = options.find(flag); at != std::string::npos; at = options.find(flag)) {
            options.erase(at, flag.size());
            changed = true;
        }
    if (changed)
        ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    return changed;
}

} // namespace

// Only in this program, whose application runs on Qt's X11 platform: that platform's D-Bus thread
// keeps libdbus's read buffer of its session-bus connection until the process ends. Libdbus has no
// frame pointers, so its module is the only name those stacks carry; nothing here else uses it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    // The sanitizer reads its options at the start: the program starts again with the changed ones.
    if (withoutStrictStringChecks()) {
        ::execv("/proc/self/exe", argv);
        return 127;
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new XvfbApplication);
    return RUN_ALL_TESTS();
}
