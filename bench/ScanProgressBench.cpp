// 1,000 scan-progress updates while a plug-in is open in the inspector of the real main window:
// the application put together as `main` does over this machine's platform, with a library of
// 2,000 plug-ins, each update followed by the event processing a queued update from the scan
// worker gets. Beside it the same updates of a bare label in a window of the same size: the goal is
// at most one and a half times that. Run offscreen (QT_QPA_PLATFORM=offscreen).

#include "Orrelin/App/LibraryWindow.h"
#include "Orrelin/App/OrrelinApp.h"
#include "Orrelin/MainWindow/Content/ContentView.h"
#include "Orrelin/MainWindow/Results/DetailBrowserInspector.h"
#include "Orrelin/MainWindow/Results/DetailBrowserView.h"
#include "Orrelin/Store/LibraryWriter.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/Scheduler.h"
#include "Platform/Linux/LinuxPlatform.h"
#include "PluginCore/Model/LibraryFile.h"
#include "bench/SyntheticLibrary.h"

#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace qel;

constexpr int pluginCount = 2000;
constexpr int updates = 1000;

void BM_ScanProgressWithInspectorOpen(benchmark::State& state) {
    QTemporaryDir home;
    const std::filesystem::path folder = home.path().toStdString() + "/library";
    std::filesystem::create_directories(folder);
    const Library library = bench::syntheticLibrary(pluginCount);
    LibraryFile::save(folder, library);
    QSettings preferences(home.path() + "/preferences.ini", QSettings::IniFormat);
    platform::linux_impl::LinuxPlatform machine("ch.qelmedia.orrelin.bench");
    QtScheduler scheduler;
    std::optional<OrrelinApp> app(
        std::in_place,
        OrrelinApp::assemble(machine.platform(), scheduler, LibraryWriter::shared(), preferences, folder));
    app->openWindow(AppWindows::mainID);
    QCoreApplication::processEvents();
    auto* content = qobject_cast<ContentView*>(app->libraryWindow()->content());
    if (!content || !content->detailBrowser()) {
        state.SkipWithError("no library content");
        return;
    }
    const Plugin plugin = app->store().document().library().plugins.at(pluginCount / 2);
    content->model().open(plugin, 0);
    QCoreApplication::processEvents();
    if (!qobject_cast<DetailBrowserInspector*>(content->detailBrowser()->inspector())) {
        state.SkipWithError("the inspector did not open");
        return;
    }
    Store& store = app->store();
    store.scans().setScanning(true);
    QCoreApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        for (int i = 0; i < updates; ++i, ++step) {
            store.scans().setScanProgress("Scanne " + std::to_string(step % pluginCount + 1) + " von " +
                                          std::to_string(pluginCount));
            QCoreApplication::processEvents();
        }
    }
    store.scans().setScanning(false);
    QCoreApplication::processEvents();
    app.reset();
    QCoreApplication::processEvents();
    LibraryWriter::shared().flush();
    state.counters["updates"] = updates;
    state.counters["per update"] =
        benchmark::Counter(static_cast<double>(updates),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScanProgressWithInspectorOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// The baseline: the same texts set on a label in a shown window, each followed by event processing.
void BM_BareLabelUpdate(benchmark::State& state) {
    QWidget window;
    window.resize(LibraryWindow::defaultWidth, LibraryWindow::defaultHeight);
    auto* column = new QVBoxLayout(&window);
    auto* label = new QLabel(&window);
    column->addWidget(label);
    column->addStretch(1);
    window.show();
    QCoreApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        for (int i = 0; i < updates; ++i, ++step) {
            label->setText(QString::fromStdString("Scanne " + std::to_string(step % pluginCount + 1) +
                                                  " von " + std::to_string(pluginCount)));
            QCoreApplication::processEvents();
        }
    }
    state.counters["updates"] = updates;
    state.counters["per update"] =
        benchmark::Counter(static_cast<double>(updates),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareLabelUpdate)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
