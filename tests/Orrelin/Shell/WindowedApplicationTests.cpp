// The real program as the desktop starts it: offscreen, in a home folder of its own, on a test
// library. It is ended by SIGTERM or SIGINT and must end in order, with status 0 and its library intact.

#include "Orrelin/App/TerminationSignals.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "PluginCore/Model/LibraryFile.h"
#include "support/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

using namespace qel;
using namespace qel::test;

namespace {

constexpr const char* readyLine = "QELOrrelin: library window shown";

struct RunningProgram {
    TempDir home;
    QProcess process;

    void start() {
        std::filesystem::create_directories(home / "library");
        auto environment = QProcessEnvironment::systemEnvironment();
        const auto at = [&](const char* sub) { return QString::fromStdString((home / sub).string()); };
        environment.insert(QStringLiteral("HOME"), at(""));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), at(".config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), at(".local/share"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), at(".cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), at("runtime"));
        std::filesystem::create_directories(home / "runtime");
        std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QELTestingLibraryDirectory"), at("library"));
        // No desktop session bus: the program must not wait for one.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QEL_ORRELIN_EXECUTABLE), {});
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // The program's error stream until the window is up; false when it did not come up in time.
    bool waitUntilShown(QByteArray& err) {
        QDeadlineTimer deadline(60000);
        while (!err.contains(readyLine)) {
            if (deadline.hasExpired() || process.state() != QProcess::Running)
                return false;
            process.waitForReadyRead(200);
            err += process.readAllStandardError();
        }
        return true;
    }

    void end(int signal, QByteArray& err) {
        ::kill(static_cast<pid_t>(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(60000));
        err += process.readAllStandardError();
    }
};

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
    for (int signal : {SIGTERM, SIGINT}) {
        RunningProgram program;
        LibraryFile::save(program.home / "library", libraryWithOneFolder());
        program.start();
        QByteArray err;
        ASSERT_TRUE(program.waitUntilShown(err)) << err.toStdString();
        program.end(signal, err);
        EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit) << signal << err.toStdString();
        EXPECT_EQ(program.process.exitCode(), 0) << err.toStdString();
        EXPECT_EQ(program.process.readAllStandardOutput(), QByteArray()) << signal;
        // The library the program opened is whole after its end.
        const auto library = LibraryFile::load(program.home / "library");
        ASSERT_TRUE(library) << signal;
        ASSERT_TRUE(library->folders);
        EXPECT_EQ(library->folders->front().name, "Mastering");
    }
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
