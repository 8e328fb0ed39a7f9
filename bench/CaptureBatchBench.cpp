// A capture batch of 200 Audio Units, each a real run of the stand-in helper program: the time per
// plug-in that is the batch's own (plan, candidate choice, request, checks, picture file, commit,
// report), apart from the time the helper process takes.

#include "Orrelin/Capture/HelperCaptureSession.h"
#include "Orrelin/CaptureBatch/AUCaptureBatch.h"
#include "Orrelin/Store/LibraryWriter.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/Scheduler.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/SystemProcesses.h"
#include "PluginCore/Capture/CaptureHelperProtocol.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Json.h"
#include "PluginCore/Support/PropertyList.h"
#include "support/PropertyListWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace qel {
namespace {

namespace fs = std::filesystem;

constexpr int pluginCount = 200;

fs::path makeRoot() {
    std::string pattern = (fs::temp_directory_path() / "capture-batch-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so it needs the string's own writable
    // buffer. The folder it creates is open to its owner only.
    return mkdtemp(pattern.data());
}

// Six bars of 50 pixels at a spacing of 70: the last starts at 370 and ends at 420, inside the
// 480-pixel width. Each unit's scenario points to this one file.
void writePicture(const fs::path& file) {
    QImage image(480, 320, QImage::Format_ARGB32);
    image.fill(QColor(30, 32, 38));
    QPainter painter(&image);
    for (int i = 0; i < 6; ++i)
        painter.fillRect(20 + i * 70, 40, 50, 200, QColor::fromHsv(i * 50, 180, 120 + i * 20));
    painter.end();
    image.save(QString::fromStdString(file.string()), "PNG");
}

// Makes one Audio Unit twice over: as a bundle on disk with its property list and scenario, and as
// the library record returned. Path, name and identifier come from the same index in both, and
// have to stay in step.
Plugin audioUnit(const fs::path& root, int index, const fs::path& picture) {
    const std::string name = "Bench Unit " + std::to_string(index);
    char code[5];
    // Gives the four characters an Audio Unit subtype needs, plus the terminator: index 7 becomes
    // "B007". The width holds up to index 999, well above pluginCount.
    std::snprintf(code, sizeof code, "B%03d", index);
    const fs::path bundle = root / "Components" / (name + ".component");
    fs::create_directories(bundle / "Contents" / "Resources");
    const plist::Value info(plist::Dictionary{
        {"CFBundleIdentifier", "com.bench.unit" + std::to_string(index)},
        {"AudioComponents",
         plist::Value(plist::Array{plist::Value(plist::Dictionary{{"name", "Bench: " + name},
                                                                  {"type", "aufx"},
                                                                  {"subtype", std::string(code)},
                                                                  {"manufacturer", "Bnch"},
                                                                  {"version", 65536}})})}});
    files::writeAtomically(bundle / "Contents" / "Info.plist", test::plistBytes(info, test::PlistForm::xml));
    // Two steps in order: first the picture by its full path, then the stage "complete".
    const json::Value scenario =
        json::Object{{"steps", json::Array{json::Object{{"picture", picture.string()}},
                                           json::Object{{"stage", "complete"}}}}};
    files::writeAtomically(bundle / "Contents" / "Resources" / "capture-scenario.json",
                           json::write(scenario, json::Style::compact));
    Plugin plugin;
    plugin.id = Plugin::identity(name, "Bench");
    plugin.name = name;
    plugin.manufacturer = "Bench";
    // The architecture is asked from the protocol instead of being written out, so the record fits
    // whichever machine runs the benchmark.
    plugin.installations.emplace_back(bundle.string(), PluginFormat::au, "1.0",
                                      "com.bench.unit" + std::to_string(index),
                                      std::vector<std::string>{CaptureHelperProtocol::nativeArchitecture()});
    return plugin;
}

void BM_BatchOfStandInHelperRuns(benchmark::State& state) {
    for (auto _ : state) {
        const fs::path root = makeRoot();
        // The home and XDG folders are redirected before the store, the settings and any helper
        // process exist, so paths derived from them land under the temporary root and not in the
        // user's own library.
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        const fs::path temporary = root / "tmp";
        // create_directories leaves the mode to the umask; the chmod after it narrows the folder
        // to its owner.
        fs::create_directories(temporary);
        ::chmod(temporary.c_str(), 0700);
        const fs::path picture = root / "interface.png";
        writePicture(picture);
        const fs::path application = root / "QELOrrelin.app";
        const auto helper =
            CaptureHelperProtocol::executable(application, CaptureHelperProtocol::audioUnitHelper);
        fs::create_directories(helper.parent_path());
        fs::create_symlink(QEL_CAPTURE_HELPER_STAND_IN, helper);

        Library library;
        for (int i = 0; i < pluginCount; ++i)
            library.plugins.push_back(audioUnit(root, i, picture));

        // Order matters from here to the store: each object is handed to later ones, and
        // destruction in reverse takes the store down before the clock, scheduler, writer and
        // settings it was given.
        platform::linux_impl::SystemClock clock;
        platform::linux_impl::SystemProcesses processes(clock);
        QtScheduler scheduler;
        LibraryWriter writer;
        QSettings settings(QString::fromStdString((root / "settings.conf").string()), QSettings::IniFormat);
        StoreServices services;
        // Makes a new session per call. It captures this iteration's locals by reference, so it
        // must not be called once the iteration has ended.
        services.makeCaptureSession = [&]() -> std::shared_ptr<AUCaptureSession> {
            return std::make_shared<HelperCaptureSession>(
                HelperCaptureSession::Context{processes, clock, scheduler, nullptr, application, temporary,
                                              HelperCaptureSession::currentUser(temporary)});
        };
        Store store(StoreContext{clock, scheduler, writer, services}, root / "library", settings, false);
        store.document().setLibrary(library);

        // The helper's share: from the start of each helper run to its picture.
        double helperSeconds = 0;
        AUCaptureBatch::Operations operations;
        // Replaces the batch's capture step with the same session run inside a stopwatch. The
        // total is captured by reference and stays alive because the loop below waits for the
        // batch to end. Subtracting it from the whole time assumes runs one after another: two
        // overlapping runs of 1 s would count as 2 s of helper time within 1 s of real time.
        operations.capture = [&helperSeconds](Plugin, AUCaptureRequest request, AUCaptureSession& session,
                                              std::stop_token stop) -> QCoro::Task<std::string> {
            QElapsedTimer timer;
            timer.start();
            auto running = session.run(std::move(request), {}, std::move(stop));
            std::string bytes = co_await std::move(running);
            // Reached only when the run delivers a picture; a run that throws adds nothing to the
            // helper's share.
            helperSeconds += static_cast<double>(timer.nsecsElapsed()) / 1e9;
            co_return bytes;
        };
        AUBatchRequest request;
        request.options = ScanOptions(ScanMode::plugins);
        QElapsedTimer total;
        total.start();
        AUCaptureBatch::start(
            store, AUCaptureBatchContext{scheduler, clock, nullptr, [] { return true; }, nullptr, nullptr},
            request, operations);
        // The batch needs this thread's event loop, so waiting without pumping events would stall
        // it. Each turn handles pending events for up to 5 ms, then looks at the flag again.
        while (store.captures().auBatchRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Read before the report is checked and the folder removed, so neither counts as batch
        // time.
        const double totalSeconds = static_cast<double>(total.nsecsElapsed()) / 1e9;
        const auto& report = store.captures().auBatchReport();
        // A missing report or a single picture short of 200 marks the run as failed. The body
        // still runs on to its end, so the cleanup below happens either way.
        if (!report || report->count(AUBatchState::saved) != pluginCount)
            state.SkipWithError("the batch did not save every picture");
        // The reported time is for one plug-in, not for the batch: 30 s in total with 26 s in the
        // helper leaves 4 s, and divided by 200 that is 0.02 s, shown as 20 ms.
        state.SetIterationTime((totalSeconds - helperSeconds) / pluginCount);
        state.counters["ours_ms_per_plugin"] = (totalSeconds - helperSeconds) / pluginCount * 1000;
        state.counters["helper_ms_per_plugin"] = helperSeconds / pluginCount * 1000;
        // Flushed while the library folder still exists.
        writer.flush();
        std::error_code ignored;
        // With an error code passed in, a failed removal does not throw out of the benchmark.
        fs::remove_all(root, ignored);
    }
}
// Manual time makes the value from SetIterationTime the reported one. The fixed single iteration
// keeps the framework from repeating the whole batch to fill its minimum time.
BENCHMARK(BM_BatchOfStandInHelperRuns)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
} // namespace qel

int main(int argc, char** argv) {
    // The final 0 keeps a platform already chosen in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
