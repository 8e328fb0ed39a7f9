#pragma once
// Driving scan runs in tests: running a task to its end, waiting for the UI thread to catch up,
// and walkers that stand in for the scanner or hold the real one in the middle of its walk.

#include "Orrelin/Store/ScanWalker.h"
#include "Orrelin/Store/Store.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <qcoro/qcorotask.h>
#include <thread>

namespace qel::test {

// Runs the task to its end on a nested event loop and hands on its result.
template <typename T> T finishOnNestedLoop(QCoro::Task<T> task) {
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    auto run = [&]() -> QCoro::Task<> {
        try {
            result = co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = run();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

// Lets the UI thread run until the condition holds (worker threads are real even where the clock is
// not); false only when it still does not after two minutes, which ends a test that would hang.
inline bool waitUntil(const std::function<bool()>& condition) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A walk that the test releases when it is ready.
class Gate {
public:
    void wait() { released_.wait(); }
    void release() {
        std::call_once(once_, [this] { promise_.set_value(); });
    }

private:
    std::promise<void> promise_;
    std::shared_future<void> released_ = promise_.get_future().share();
    std::once_flag once_;
};

// Reports fixed in advance. The partial reports go to the handler before the walk returns; with
// `hold` set the walk then waits for the gate.
class ScriptedWalker final : public ScanWalker {
public:
    ScanReport active;
    ScanReport deactivated;
    std::optional<std::string> signature = "signature-after";
    std::vector<ScanReport> partials;
    bool hold = false;
    // A partial report that arrives only once the active walk has returned.
    std::optional<ScanReport> latePartial;
    Gate gate;
    std::atomic<int> walks{0};

    ScanReport scan(const std::vector<std::filesystem::path>&, double,
                    const PluginScanner::ProgressHandler& onProgress, std::stop_token) override {
        ++walks;
        for (const ScanReport& partial : partials)
            onProgress(partial);
        if (hold)
            gate.wait();
        handler_ = onProgress;
        return active;
    }
    ScanReport scanDisabled(const std::vector<std::filesystem::path>&) override {
        if (latePartial)
            handler_(*latePartial);
        return deactivated;
    }
    std::optional<std::string> inventorySignature(const std::vector<std::filesystem::path>&) override {
        return signature;
    }

private:
    PluginScanner::ProgressHandler handler_;
};

// The real scanner, held at its first partial report that has found something.
class HeldWalker final : public ScanWalker {
public:
    explicit HeldWalker(platform::Platform platform) : real_(platform) {}
    Gate gate;

    ScanReport scan(const std::vector<std::filesystem::path>& roots, double interval,
                    const PluginScanner::ProgressHandler& onProgress, std::stop_token stop) override {
        bool held = false;
        return real_.scan(
            roots, interval,
            [&](const ScanReport& partial) {
                onProgress(partial);
                if (!held && !partial.plugins.empty()) {
                    held = true;
                    gate.wait();
                }
            },
            stop);
    }
    ScanReport scanDisabled(const std::vector<std::filesystem::path>& beside) override {
        return real_.scanDisabled(beside);
    }
    std::optional<std::string> inventorySignature(const std::vector<std::filesystem::path>& roots) override {
        return real_.inventorySignature(roots);
    }

private:
    PluginScanWalker real_;
};

// A small PNG picture.
inline std::string pngBytes(int width = 8, int height = 8) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

} // namespace qel::test
