#pragma once
// One worker thread that runs blocking work in the order it was handed in: the queue of a bridge
// whose calls must never overlap. The UI thread awaits the future. Destroying the queue waits for
// the work already handed in, so whoever owns it stops that work first.

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace qel {

// The end of one piece of work: its value, or what it threw.
template <typename Result> struct SerialOutcome {
    std::optional<Result> value;
    std::exception_ptr error;

    // The value on the awaiting thread, or the work's error thrown there.
    Result take() {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

class SerialQueue {
public:
    SerialQueue() { pool_.setMaxThreadCount(1); }
    ~SerialQueue() { pool_.waitForDone(); }
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // The work must own everything it touches: it runs to its end even when nobody waits.
    template <typename Work> auto run(Work work) {
        using Result = std::invoke_result_t<Work&>;
        auto promise = std::make_shared<QPromise<SerialOutcome<Result>>>();
        QFuture<SerialOutcome<Result>> future = promise->future();
        pool_.start([promise, work = std::move(work)]() mutable {
            promise->start();
            SerialOutcome<Result> outcome;
            try {
                outcome.value.emplace(work());
            } catch (...) {
                outcome.error = std::current_exception();
            }
            promise->addResult(std::move(outcome));
            promise->finish();
        });
        return future;
    }

private:
    QThreadPool pool_;
};

} // namespace qel
