#include "Orrelin/Insert/ProToolsChainHooks.h"

#include "Orrelin/Insert/DAWInsertController.h"
#include "Orrelin/Support/CancellationError.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

namespace qel {

namespace {

// Runs the work on the UI thread and waits for it; a stop ends the wait (the work still runs).
template <typename Work> auto onUIThread(Work work, std::stop_token stop) -> std::invoke_result_t<Work&> {
    using Result = std::invoke_result_t<Work&>;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        return work();
    struct State {
        std::mutex mutex;
        std::condition_variable_any done;
        bool finished = false;
        std::optional<Result> result;
        std::exception_ptr error;
    };
    auto state = std::make_shared<State>();
    QMetaObject::invokeMethod(
        application,
        [state, work = std::move(work)]() mutable {
            std::optional<Result> result;
            std::exception_ptr error;
            try {
                result.emplace(work());
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard lock(state->mutex);
            state->result = std::move(result);
            state->error = error;
            state->finished = true;
            state->done.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(state->mutex);
    if (!state->done.wait(lock, stop, [&] { return state->finished; }))
        throw CancellationError();
    if (state->error)
        std::rethrow_exception(state->error);
    return std::move(*state->result);
}

bool canBecomeMain(const QWidget* widget) {
    const Qt::WindowType type = widget->windowType();
    return widget->isVisible() && (type == Qt::Window || type == Qt::Dialog);
}

} // namespace

ProToolsInsertBridge::ChainHooks proToolsChainHooks() {
    ProToolsInsertBridge::ChainHooks hooks;
    hooks.choosePlacement = [](const ProToolsInsertPlacement& between,
                               const std::optional<ProToolsInsertPlacement>& end,
                               std::optional<ProToolsInsertSlot> anchor, const std::string& track,
                               const std::vector<std::string>& effects, std::stop_token stop) {
        return onUIThread(
            [between, end, anchor, track, effects] {
                return DAWInsertController::chooseChainPlacement(between, end, anchor, track, effects);
            },
            stop);
    };
    // The windows hidden for the moves; the companion never inserts chains, this process is the
    // application itself.
    auto hidden = std::make_shared<std::vector<QPointer<QWidget>>>();
    hooks.hideForMoves = [hidden] {
        return onUIThread(
            [hidden] {
                hidden->clear();
                const auto windows = QApplication::topLevelWidgets();
                if (std::none_of(windows.begin(), windows.end(), canBecomeMain))
                    return false;
                for (QWidget* window : windows)
                    if (window->isVisible()) {
                        hidden->push_back(window);
                        window->hide();
                    }
                return true;
            },
            {});
    };
    hooks.unhide = [hidden] {
        onUIThread(
            [hidden] {
                for (const auto& window : *hidden)
                    if (window) {
                        window->setAttribute(Qt::WA_ShowWithoutActivating);
                        window->show();
                    }
                hidden->clear();
                return true;
            },
            {});
    };
    return hooks;
}

} // namespace qel
