// From nothing to a usable library window over a library of 5,000 plug-ins: the application put
// together as `main` does over this machine's platform, the window opened and its first frame
// painted, once per iteration. The library is one a user has: scanned before, the first-run
// introduction seen. Beside it a bare Qt window of the same size, created, shown and drawn once:
// the goal is at most four times that. Run offscreen (QT_QPA_PLATFORM=offscreen).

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
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

using namespace qel;

constexpr int pluginCount = 5000;

void BM_StartToLibraryWindow(benchmark::State& state) {
    QTemporaryDir home;
    const std::filesystem::path folder = home.path().toStdString() + "/library";
    std::filesystem::create_directories(folder);
    Library library = bench::syntheticLibrary(pluginCount);
    library.lastScan = Date::fromSecondsSince1970(1.8e9);
    LibraryFile::save(folder, library);
    QSettings preferences(home.path() + "/preferences.ini", QSettings::IniFormat);
    preferences.setValue("captureIntroductionSeen", true);
    preferences.setValue("scanOptionsIntroductionRevision", 1);
    preferences.setValue("staticInventoryRevision", PluginScanner::inventoryRevision);
    platform::linux_impl::LinuxPlatform machine("ch.qelmedia.orrelin.bench");
    QtScheduler scheduler;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::optional<OrrelinApp> app(std::in_place,
                                      OrrelinApp::assemble(machine.platform(), scheduler,
                                                           LibraryWriter::shared(), preferences, folder));
        app->openWindow(AppWindows::mainID);
        // Usable: shown with its content laid out and drawn once.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(app->libraryWindow()->grab());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        app.reset();
        QCoreApplication::processEvents();
    }
    LibraryWriter::shared().flush();
    state.counters["plug-ins"] = pluginCount;
}
BENCHMARK(BM_StartToLibraryWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The baseline: a bare window with one label, created, shown and drawn once.
void BM_StartToBareWindow(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::optional<QWidget> window(std::in_place);
        window->resize(LibraryWindow::defaultWidth, LibraryWindow::defaultHeight);
        new QLabel(QStringLiteral("Bibliothek"), &*window);
        window->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window->grab());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        window.reset();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_StartToBareWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
