#pragma once
// Runs a piece of blocking work on the process's thread pool; the UI thread awaits the future
// (`co_await inBackground(...)` with QCoro). The work runs to its end even when nobody waits any
// more, so it must own everything it touches.

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <memory>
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
