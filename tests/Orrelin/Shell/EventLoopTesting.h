#pragma once
// For tests of flows that pause on the UI thread's event loop: an application object (unless the
// program has one already) and ways to serve its events until a flow has ended.

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace qel::test {

class EventLoopApplication {
public:
    EventLoopApplication() {
        if (!QCoreApplication::instance())
            application_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }

private:
    static inline int argc_ = 1;
    static inline char name_[] = "OrrelinTests";
    static inline char* argv_[] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> application_;
};

// Serves events until the condition holds; false only when it still does not after two minutes,
// which ends a test that would hang.
inline bool serveEventsUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(120000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Runs the flow to its end. A flow that never ends would leave a paused frame pointing into the
// test, so the program stops there.
template <typename T> T serveUntilFinished(QCoro::Task<T> task) {
    std::optional<T> result;
    std::exception_ptr failure;
    bool done = false;
    auto collect = [&]() -> QCoro::Task<> {
        try {
            result = co_await task;
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    auto collecting = collect();
    if (!serveEventsUntil([&] { return done; })) {
        std::fputs("A flow did not end within 20 seconds.\n", stderr);
        std::abort();
    }
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

} // namespace qel::test
