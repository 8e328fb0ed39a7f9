#include "Orrelin/Shell/Launcher.h"
#include "support/ScopedEnvironment.h"
#include "support/SimulatedPlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace qel;
using namespace qel::test;
using Arguments = std::vector<std::string>;

namespace {

struct Launch {
    std::string out;
    std::string err;
};

Launch launch(Arguments arguments) {
    TempDir home;
    ScopedEnvironment environment("HOME", home.path().string());
    SimulatedPlatform platform;
    std::ostringstream out, err;
    arguments.insert(arguments.begin(), "/Applications/QELOrrelin.app/Contents/MacOS/QELOrrelin");
    Launcher::main(arguments, platform.platform(), out, err);
    return {out.str(), err.str()};
}

} // namespace

TEST(Launcher, TheFirstModeInTheFixedOrderWins) {
    const std::string scanned = "[]\n"; // no plug-in folders in an empty home folder
    struct Case {
        Arguments arguments;
        std::string printed;
    } cases[] = {
        {{"--scan-json"}, scanned},
        {{"--verbose", "--scan-json", "extra"}, scanned},
        {{}, ""},
        {{"--scan-JSON"}, ""},
        {{"-scan-json"}, ""},
        // An earlier mode takes the process, though it prints nothing yet.
        {{"--scan-json", "--fl-midi-probe"}, ""},
        {{"--artwork-sources-json", "--scan-json"}, ""},
        // "--pt-probe" takes the next argument verbatim as its folder ...
        {{"--pt-probe", "--scan-json"}, ""},
        // ... and without one it is no mode at all.
        {{"--scan-json", "--pt-probe"}, scanned},
        // Later modes lose to the scan, whether or not their values are there.
        {{"--inspect-page", "https://example.com", "--scan-json"}, scanned},
        {{"--research", "a", "b", "c", "--scan-json"}, scanned},
        {{"--discover-product", "https://example.com", "Name", "--scan-json"}, scanned},
    };
    for (const auto& c : cases) {
        Launch result = launch(c.arguments);
        std::string line;
        for (const auto& a : c.arguments)
            line += a + " ";
        EXPECT_EQ(result.out, c.printed) << line;
        EXPECT_EQ(result.err, "") << line;
    }
}

TEST(Launcher, SwitchesAreWholeArgumentsAfterTheExecutable) {
    const Arguments arguments{"--scan-json", "--research", "a", "b", "--research", "c", "d", "e"};
    EXPECT_EQ(Launcher::position(arguments, "--scan-json"), std::nullopt); // element 0 is the program
    EXPECT_EQ(Launcher::position(arguments, "--research"), 1u);
    // Only the first occurrence counts, and whatever follows it are its values.
    EXPECT_EQ(Launcher::withValues(arguments, "--research", 3), 1u);
    EXPECT_EQ(Launcher::withValues(Arguments{"x", "--research", "a", "b"}, "--research", 3), std::nullopt);
    EXPECT_EQ(Launcher::withValues(Arguments{"x", "--pt-probe"}, "--pt-probe", 1), std::nullopt);
    EXPECT_EQ(Launcher::withValues(Arguments{"x", "--pt-probe", ""}, "--pt-probe", 1), 1u);
}
