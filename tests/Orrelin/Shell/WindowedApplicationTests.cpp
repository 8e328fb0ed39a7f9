// The real program as the desktop starts it: offscreen, in a home folder of its own, on a test
// library. It is ended by SIGTERM or SIGINT and must end in order, with status 0 and its library intact.

#include "Orrelin/App/TerminationSignals.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "PluginCore/Model/LibraryFile.h"
#include "RunningProgram.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <string_view>

using namespace qel;
using namespace qel::test;

namespace {

Library libraryWithOneFolder() {
    Library library;
    PluginFolder folder;
    folder.id = "F1";
    folder.name = "Mastering";
    library.folders = std::vector<PluginFolder>{folder};
    return library;
}

} // namespace

TEST(WindowedApplication, EndsInOrderWithStatusZeroOnSIGTERMAndSIGINT) {
    // Only a test build says when its window is up, and only it opens the test library.
    if (!std::string_view(QEL_APP_IDENTIFIER).ends_with(".qa"))
        GTEST_SKIP() << "needs a test build (an application identifier ending in \".qa\")";
    for (int signal : {SIGTERM, SIGINT}) {
        TempDir home;
        std::filesystem::create_directories(home / "library");
        LibraryFile::save(home / "library", libraryWithOneFolder());
        RunningProgram program;
        ASSERT_TRUE(program.start(QEL_ORRELIN_EXECUTABLE, home.path(), home / "library"));
        ASSERT_TRUE(program.waitUntilShown()) << program.err.toStdString();
        ASSERT_TRUE(program.end(signal));
        EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit) << signal << program.err.toStdString();
        EXPECT_EQ(program.process.exitCode(), 0) << program.err.toStdString();
        EXPECT_EQ(program.out, QByteArray()) << signal;
        // The library the program opened is whole after its end.
        const auto library = LibraryFile::load(home / "library");
        ASSERT_TRUE(library) << signal;
        ASSERT_TRUE(library->folders);
        EXPECT_EQ(library->folders->front().name, "Mastering");
    }
}

TEST(WindowedApplication, WithoutADisplayItSaysSoAndEndsWithStatusOne) {
    TempDir home;
    // X11 with no server to reach, as in a shell without a graphical session.
    ChildResult result = runChild(QEL_ORRELIN_EXECUTABLE, {},
                                  {.environment = {{"HOME", home.path().string()},
                                                   {"XDG_CONFIG_HOME", (home / ".config").string()},
                                                   {"QT_QPA_PLATFORM", "xcb"},
                                                   {"DISPLAY", ":qel-no-display"},
                                                   {"WAYLAND_DISPLAY", ""}},
                                   .user = std::nullopt});
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.ends_with(
        "Vellumo: Das Programm braucht eine grafische Sitzung; es wurde kein Bildschirm gefunden.\n"))
        << result.err;
}

TEST(TerminationSignals, ASignalReachesTheEventLoopAndTheEarlierHandlerComesBack) {
    styleKitApplication();
    auto earlier = std::signal(SIGTERM, SIG_IGN);
    int received = 0;
    {
        TerminationSignals termination;
        QObject::connect(&termination, &TerminationSignals::received, [&](int number) { received = number; });
        std::raise(SIGTERM);
        EXPECT_TRUE(waitUntil([&] { return received != 0; }));
        EXPECT_EQ(received, SIGTERM);
    }
    EXPECT_EQ(std::signal(SIGTERM, earlier), SIG_IGN);
}
