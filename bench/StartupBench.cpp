// From nothing to a usable library window over a library of 5,000 plug-ins: the application put
// together as `main` does over this machine's platform, the window opened and its first frame
// painted, once per iteration. Goal: under 0.3 s. Run offscreen (QT_QPA_PLATFORM=offscreen).

#include "Orrelin/App/LibraryWindow.h"
#include "Orrelin/App/OrrelinApp.h"
#include "Orrelin/Store/LibraryWriter.h"
#include "Orrelin/Support/Scheduler.h"
#include "Platform/Linux/LinuxPlatform.h"
#include "PluginCore/Model/LibraryFile.h"
#include "bench/SyntheticLibrary.h"

#include <QApplication>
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
    LibraryFile::save(folder, bench::syntheticLibrary(pluginCount));
    QSettings preferences(home.path() + "/preferences.ini", QSettings::IniFormat);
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

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
