#pragma once
// What the capture tests share: a plug-in bundle whose scenario the stand-in helper plays, PNG
// pictures to hand out, a private temporary folder, and the event loop run until a real helper
// process has ended.

#include "Orrelin/Store/StoreAwait.h"
#include "PluginCore/Capture/AUCaptureRequest.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Json.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <functional>
#include <string>

namespace qel::test {

inline const std::filesystem::path standInHelper = QEL_CAPTURE_HELPER_STAND_IN;

// Runs the event loop until the condition holds; a real process needs real time, so the limit is
// generous and only reached when something hangs.
inline bool runUntil(const std::function<bool()>& condition, int limitMs = 60000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Starts a task without a value; its outcome holds 0 once it has ended.
inline std::shared_ptr<Outcome<int>> beginTask(QCoro::Task<> task) {
    return begin([](QCoro::Task<> running) -> QCoro::Task<int> {
        co_await std::move(running);
        co_return 0;
    }(std::move(task)));
}

// Runs the task to its end on the event loop; false when it never ends.
inline bool finishTask(QCoro::Task<> task) {
    auto outcome = beginTask(std::move(task));
    return runUntil([&] { return outcome->done; });
}

// A picture with an interface's variety of shades, as PNG.
inline std::filesystem::path writeInterfacePicture(const std::filesystem::path& file, int width = 480,
                                                   int height = 320) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(30, 32, 38));
    QPainter painter(&image);
    for (int i = 0; i < 6; ++i)
        painter.fillRect(20 + i * 70, 40, 50, 200, QColor::fromHsv(i * 50, 180, 120 + i * 20));
    painter.end();
    image.save(QString::fromStdString(file.string()), "PNG");
    return file;
}

struct CapturePlugin {
    explicit CapturePlugin(const TempDir& root, std::string name = "Shine.component") : bundle(root / name) {
        std::filesystem::create_directories(bundle / "Contents" / "Resources");
    }
    void play(const json::Value& scenario) const {
        files::writeAtomically(bundle / "Contents" / "Resources" / "capture-scenario.json",
                               json::write(scenario, json::Style::compact));
    }
    AUCaptureRequest request() const {
        AUCaptureRequest r;
        r.pluginID = "shine";
        r.name = "Shine";
        r.bundlePath = bundle.string();
        r.componentType = 1635083896;
        r.componentName = "Maker: Shine";
        r.backgroundCapture = false;
        return r;
    }
    std::filesystem::path bundle;
};

} // namespace qel::test
