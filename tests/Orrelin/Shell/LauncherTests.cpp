#include "Orrelin/Shell/Launcher.h"
#include "Orrelin/Shell/QAInstanceLifecycle.h"
#include "support/ScopedEnvironment.h"
#include "support/SimulatedPlatform.h"
#include "support/TempDir.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace qel;
using namespace qel::test;
using Arguments = std::vector<std::string>;

namespace {

struct Launch {
    std::string out;
    std::string err;
    bool windowed = false;
    int status = -1;
};

Launch launch(Arguments arguments) {
    TempDir home;
    ScopedEnvironment environment("HOME", home.path().string());
    SimulatedPlatform platform;
    std::ostringstream out, err;
    arguments.insert(arguments.begin(), "/Applications/QELOrrelin.app/Contents/MacOS/QELOrrelin");
    bool windowed = false;
    const int status = Launcher::main(arguments, platform.platform(), out, err,
                                      [&](const platform::Platform&, const Arguments&) { windowed = true; });
    return {out.str(), err.str(), windowed, status};
}

} // namespace

TEST(Launcher, TheFirstModeInTheFixedOrderWins) {
    const std::string scanned = "[]\n"; // no plug-in folders in an empty home folder
    // A mode this version lacks says so on standard error and ends with its own status.
    const auto missing = [](const char* option) { return Launcher::unavailable(option); };
    struct Case {
        Arguments arguments;
        std::string printed;
        std::string complained;
        bool windowed = false;
    } cases[] = {
        {{"--scan-json"}, scanned, ""},
        {{"--verbose", "--scan-json", "extra"}, scanned, ""},
        {{}, "", "", true},
        {{"--scan-JSON"}, "", "", true},
        {{"-scan-json"}, "", "", true},
        // An earlier mode takes the process: the FL probe, on the simulated port and clock.
        {{"--scan-json", "--fl-midi-probe"},
         "{\"device\":\"QEL "
         "Orrelin\",\"mode\":\"read-only-feedback\",\"pluginLoading\":false,\"seconds\":180}\n",
         ""},
        // Another one that is not built yet.
        {{"--artwork-sources-json", "--scan-json"}, "", missing("--artwork-sources-json")},
        // "--pt-probe" without its folder is no mode at all (the probe itself: ProToolsProbeTests).
        {{"--scan-json", "--pt-probe"}, scanned, ""},
        // Later modes lose to the scan, whether or not their values are there.
        {{"--inspect-page", "https://example.com", "--scan-json"}, scanned, ""},
        {{"--research", "a", "b", "c", "--scan-json"}, scanned, ""},
        {{"--discover-product", "https://example.com", "Name", "--scan-json"}, scanned, ""},
        // Alone, with their values, they take the process.
        {{"--research", "a", "b", "c"}, "", missing("--research")},
        {{"--discover-product", "https://example.com", "Name"}, "", missing("--discover-product")},
    };
    for (const auto& c : cases) {
        Launch result = launch(c.arguments);
        std::string line;
        for (const auto& a : c.arguments)
            line += a + " ";
        EXPECT_EQ(result.out, c.printed) << line;
        EXPECT_EQ(result.err, c.complained) << line;
        EXPECT_EQ(result.windowed, c.windowed) << line;
        EXPECT_EQ(result.status, c.complained.empty() ? 0 : Launcher::unavailableStatus) << line;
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

namespace {

// A test build in "<dir>/qa" with an older instance of the same folder that ends after its quit
// request as told.
struct TestBuildLaunch {
    TempDir dir;
    ScopedEnvironment home{"HOME", dir.path().string()};
    SimulatedPlatform simulated;
    std::ostringstream out, err;

    explicit TestBuildLaunch(std::optional<std::chrono::milliseconds> olderQuitsAfter) {
        for (const char* bundle : {"qa/Orrelin.app", "qa/Orrelin 41.app"}) {
            std::filesystem::create_directories(dir / bundle / "Contents/MacOS");
            std::ofstream(dir / bundle / "Contents/MacOS/QELOrrelin") << "program";
        }
        simulated.mainBundle.place(dir / "qa/Orrelin.app");
        simulated.mainBundle.identifier = "ch.qelmedia.orrelin.qa";
        simulated.mainBundle.info["QELTestingLibraryDirectory"] = (dir / "library").string();
        simulated.runningApplications.addProgram(2, "ch.qelmedia.orrelin.qa", dir / "qa/Orrelin 41.app")
            ->quitsAfter(olderQuitsAfter);
        simulated.applicationInstallation.downloads = dir / "Downloads";
        simulated.applicationInstallation.applications = dir / "Applications";
    }

    bool windowed = false;

    void launch(Arguments arguments = {}) {
        arguments.insert(arguments.begin(), (dir / "qa/Orrelin.app/Contents/MacOS/QELOrrelin").string());
        Launcher::main(arguments, simulated.platform(), out, err,
                       [this](const platform::Platform&, const Arguments&) { windowed = true; });
    }
};

} // namespace

TEST(Launcher, ATestInstanceWhoseOlderInstanceStaysEndsBeforeTheRelocationCheck) {
    TestBuildLaunch build(std::nullopt);
    build.launch();
    EXPECT_EQ(build.err.str(), QAInstanceLifecycle::refusal);
    EXPECT_EQ(build.out.str(), "");
    EXPECT_EQ(build.simulated.clock.totalSlept(), std::chrono::seconds(5));
    EXPECT_EQ(build.simulated.applicationInstallation.downloadsQueries(), 0);
    EXPECT_FALSE(build.windowed);
}

TEST(Launcher, ATestInstanceGoesOnToTheRelocationCheckOnceTheOlderOneHasQuit) {
    TestBuildLaunch build(std::chrono::milliseconds(700));
    build.launch();
    EXPECT_EQ(build.err.str(), "");
    EXPECT_EQ(build.simulated.clock.totalSlept(), std::chrono::milliseconds(700));
    EXPECT_EQ(build.simulated.applicationInstallation.downloadsQueries(), 1);
}

TEST(Launcher, SwitchesWithoutTheirValuesPassTheGuardSilently) {
    for (const Arguments& arguments :
         {Arguments{"--pt-probe"}, Arguments{"--inspect-page"}, Arguments{"--research", "a", "b"},
          Arguments{"--discover-product", "http://example.com", "Name"}}) {
        TestBuildLaunch build(std::chrono::milliseconds(0));
        build.launch(arguments);
        EXPECT_EQ(build.simulated.runningApplications.listings(), 1) << arguments.front();
        EXPECT_EQ(build.out.str(), "") << arguments.front();
        EXPECT_EQ(build.err.str(), "") << arguments.front();
        EXPECT_TRUE(build.windowed) << arguments.front();
    }
}
