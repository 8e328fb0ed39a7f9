#pragma once
// Runs a piece of blocking work on the process's thread pool; the UI thread awaits the future
// (`co_await inBackground(...)` with QCoro). The work runs to its end even when nobody waits any
// more, so it must own everything it touches.

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace qel {

// Pool priorities of the kinds of work.
namespace background {
inline constexpr int utility = 0;
inline constexpr int userInitiated = 1;
} // namespace background

template <typename Work> auto inBackground(Work work, int priority = background::utility) {
    using Result = std::invoke_result_t<Work&>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    QThreadPool::globalInstance()->start(
        [promise, work = std::move(work)]() mutable {
            promise->start();
            promise->addResult(work());
            promise->finish();
        },
        priority);
    return future;
}

} // namespace qel

namespace qel {

// What a piece of background work gave: its value, or the exception it threw.
template <typename T> struct BackgroundOutcome {
    std::optional<T> value;
    std::exception_ptr error;

    // The value, or the work's exception thrown again.
    T take() {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

// inBackground for work that may throw: the exception comes back with the outcome instead of
// ending the process on the pool's thread.
template <typename Work> auto inBackgroundCatching(Work work, int priority = background::utility) {
    using Result = std::invoke_result_t<Work&>;
    return inBackground(
        [work = std::move(work)]() mutable {
            BackgroundOutcome<Result> outcome;
            try {
                outcome.value.emplace(work());
            } catch (...) {
                outcome.error = std::current_exception();
            }
            return outcome;
        },
        priority);
}

} // namespace qel
