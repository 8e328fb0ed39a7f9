// From nothing to a usable library window over a library of 5,000 plug-ins: the application put
// together as `main` does over this machine's platform, the window opened and its first frame
// painted. The library is one a user has: scanned on this machine before (nothing installed since),
// the first-run introduction seen. Beside it a bare Qt window of the same size, created, shown and
// drawn once: the goal is at most four times that. Each start runs in a fresh process of this
// program (after its QApplication exists), as a real start does: measured in one process, the later
// starts would find fonts, styles and caches the first one warmed, the bare window most of all.
// Runs offscreen on a 1920×1200 screen unless QT_QPA_PLATFORM names another platform.

#include "Orrelin/App/LibraryWindow.h"
#include "Orrelin/App/OrrelinApp.h"
#include "Orrelin/Store/LibraryWriter.h"
#include "Orrelin/Support/Scheduler.h"
#include "Platform/Linux/LinuxPlatform.h"
#include "PluginCore/Model/LibraryFile.h"
#include "PluginCore/Scanning/PluginScanner.h"
#include "bench/SyntheticLibrary.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>

namespace {

using namespace qel;
using Clock = std::chrono::steady_clock;

constexpr int pluginCount = 5000;
constexpr std::string_view childOption = "--start-once";

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One start in this process: the library window over the home folder's library. Out of line, so
// that a profiler can collect just this.
[[gnu::noinline]] double startLibraryWindow(const QString& home) {
    const auto start = Clock::now();
    QSettings preferences(home + "/preferences.ini", QSettings::IniFormat);
    platform::linux_impl::LinuxPlatform machine("ch.qelmedia.orrelin.bench");
    QtScheduler scheduler;
    std::optional<OrrelinApp> app(std::in_place,
                                  OrrelinApp::assemble(machine.platform(), scheduler, LibraryWriter::shared(),
                                                       preferences, home.toStdString() + "/library"));
    app->openWindow(AppWindows::mainID);
    // Usable: shown with its content laid out and drawn once.
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(app->libraryWindow()->grab());
    const double elapsed = millisecondsSince(start);
    app.reset();
    QCoreApplication::processEvents();
    LibraryWriter::shared().flush();
    return elapsed;
}

// One start in this process: a bare window with one label, created, shown and drawn once.
[[gnu::noinline]] double startBareWindow() {
    const auto start = Clock::now();
    std::optional<QWidget> window(std::in_place);
    window->resize(LibraryWindow::defaultWidth, LibraryWindow::defaultHeight);
    new QLabel(QStringLiteral("Bibliothek"), &*window);
    window->show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window->grab());
    const double elapsed = millisecondsSince(start);
    window.reset();
    QCoreApplication::processEvents();
    return elapsed;
}

// Runs one start in a child process and reads the milliseconds it printed.
void startInChild(benchmark::State& state, const QStringList& arguments) {
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    QStringList{QString::fromLatin1(childOption.data(), childOption.size())} + arguments);
        bool read = false;
        const double milliseconds = child.waitForFinished(-1) && child.exitCode() == 0
                                        ? child.readAllStandardOutput().toDouble(&read)
                                        : 0;
        if (!read) {
            state.SkipWithError("the start in the child process failed");
            return;
        }
        state.SetIterationTime(milliseconds / 1000);
    }
}

void BM_StartToLibraryWindow(benchmark::State& state) {
    QTemporaryDir home;
    const std::filesystem::path folder = home.path().toStdString() + "/library";
    std::filesystem::create_directories(folder);
    Library library = bench::syntheticLibrary(pluginCount);
    library.lastScan = Date::fromSecondsSince1970(1.8e9);
    LibraryFile::save(folder, library);
    {
        QSettings preferences(home.path() + "/preferences.ini", QSettings::IniFormat);
        preferences.setValue("captureIntroductionSeen", true);
        preferences.setValue("scanOptionsIntroductionRevision", 1);
        preferences.setValue("staticInventoryRevision", PluginScanner::inventoryRevision);
        // Scanned on this machine: the installed plug-ins are those of the last scan, so the start
        // finds nothing to rescan.
        platform::linux_impl::LinuxPlatform machine("ch.qelmedia.orrelin.bench");
        if (const auto signature = PluginScanner::inventorySignature(PluginScanner::defaultRoots(),
                                                                     machine.platform().applicationLocator))
            preferences.setValue("installedPluginSignature", QString::fromStdString(*signature));
    }
    startInChild(state, {QStringLiteral("library"), home.path()});
    state.counters["plug-ins"] = pluginCount;
}
BENCHMARK(BM_StartToLibraryWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The baseline.
void BM_StartToBareWindow(benchmark::State& state) {
    startInChild(state, {QStringLiteral("bare")});
}
BENCHMARK(BM_StartToBareWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    // A screen of a usual desktop's size: on the offscreen platform's own 800×600 the library
    // window would open narrow, a layout few users see, while the bare window keeps its size.
    const std::filesystem::path screen = std::filesystem::temp_directory_path() / "StartupBench-screen.json";
    if (!std::filesystem::exists(screen)) {
        std::ofstream(screen) << R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920,)"
                              << R"( "height": 1200, "dpi": 96, "dpr": 1}]})";
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::string_view(platform) == "offscreen")
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.string()).c_str(), 1);
    QApplication application(argc, argv);
    if (argc >= 3 && argv[1] == childOption) {
        const std::string_view kind = argv[2];
        if (kind == "bare")
            std::cout << startBareWindow() << std::flush;
        else if (kind == "library" && argc == 4)
            std::cout << startLibraryWindow(QString::fromLocal8Bit(argv[3])) << std::flush;
        else
            return 2;
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
