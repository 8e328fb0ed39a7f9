#pragma once
// Driving the store's asynchronous work to its end in a test: worker-thread results arrive as
// queued calls, so the test runs the event loop until what it waits for has happened.

#include <QCoreApplication>
#include <QEventLoop>
#include <QThreadPool>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace qel::test {

// What became of a task started with `begin`.
template <typename T> struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template <typename T> std::shared_ptr<Outcome<T>> begin(QCoro::Task<T> task) {
    auto outcome = std::make_shared<Outcome<T>>();
    [](QCoro::Task<T> running, std::shared_ptr<Outcome<T>> into) -> QCoro::Task<> {
        try {
            into->value = co_await std::move(running);
        } catch (...) {
            into->error = std::current_exception();
        }
        into->done = true;
    }(std::move(task), outcome);
    return outcome;
}

// Lets the worker threads finish and delivers what they posted, until the condition holds;
// false when it never does.
inline bool settleUntil(const std::function<bool()>& condition) {
    for (int round = 0; round < 200; ++round) {
        if (condition())
            return true;
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return condition();
}

inline void settleWorkers() {
    settleUntil([] { return false; });
}

// Runs the task to its end and hands on its value or rethrows its exception.
template <typename T> T finish(QCoro::Task<T> task) {
    auto outcome = begin(std::move(task));
    if (!settleUntil([&] { return outcome->done; }))
        throw std::runtime_error("the task did not finish");
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    return std::move(*outcome->value);
}

} // namespace qel::test
