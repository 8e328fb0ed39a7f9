// The controller's operations around the single insert: Pro Tools' menu under the busy flag, the
// placement report, the view restore, the Steinberg offer discard, closing the feedback and
// connecting REAPER.

#include "Orrelin/Insert/DAWInsertController.h"
#include "Orrelin/Support/CancellationError.h"

#include <chrono>

namespace qel {

QCoro::Task<InsertController::MenuCategories>
DAWInsertController::readProToolsMenuCategories(std::vector<Plugin> plugins) {
    // The task in a statement of its own: GCC 12 destroys a lambda that is a temporary of a
    // co_await expression twice.
    auto task = withProToolsMenu<MenuCategories>(
        [plugins = std::move(plugins)](DAWProToolsMenuDriver& menu, Pid pid) -> QCoro::Task<MenuCategories> {
            co_return co_await menu.readMenuCategories(plugins, pid);
        });
    co_return co_await std::move(task);
}

void DAWInsertController::reportProToolsPlacementError(std::exception_ptr error, const Plugin& plugin,
                                                       std::vector<std::string> categories) {
    noteSlotOffer(error, plugin, categories);
    pluginID_ = plugin.id;
    succeeded_ = false;
    needsPermission_ = false;
    try {
        std::rethrow_exception(error);
    } catch (const DAWInsertError& failure) {
        needsPermission_ = failure.kind() == DAWInsertError::Kind::permission;
    } catch (...) {
    }
    needsScreenRecording_ = false;
    needsReaperSetup_ = false;
    const bool cancelled = isCancellation(error);
    const std::string text = insertErrorText(error);
    // The Quick Deck may repeat one report; it is shown and logged once.
    const auto now = context_.clock.now();
    if (message_ == text && lastPlacementReport_ && now - *lastPlacementReport_ < std::chrono::seconds(2)) {
        changed();
        return;
    }
    lastPlacementReport_ = now;
    message_ = text;
    context_.feedback.record(cancelled ? Outcome::cancelled : Outcome::failed, "Pro Tools", plugin.name,
                             DAWTarget::proTools, message_);
    if (!cancelled)
        context_.feedback.showToastIfInBackground(message_, ToastKind::failure, slotChoice());
    changed();
}

void DAWInsertController::restoreProToolsView() {
    if (!dynamic_cast<DAWProToolsMenuDriver*>(driver_.get()))
        return;
    const auto instance = firstInstance(DAWTarget::proTools);
    if (!instance)
        return;
    runViewRestore(instance->pid);
}

QCoro::Task<> DAWInsertController::runViewRestore(Pid pid) {
    auto driver = driver_;
    // A task of its own; the caller does not wait.
    if (!co_await context_.scheduler.sleep(Scheduler::Duration::zero()))
        co_return;
    if (auto* menu = dynamic_cast<DAWProToolsMenuDriver*>(driver.get()))
        co_await menu->restoreView(pid);
}

void DAWInsertController::discardSteinbergEndOffer(const SteinbergEndOffer& offer, std::string feedback) {
    if (!steinbergEndRequest_ || !(*steinbergEndRequest_ == offer))
        return;
    if (context_.discardSteinbergOffer)
        context_.discardSteinbergOffer(offer);
    steinbergEndRequest_.reset();
    message_ = std::move(feedback);
    changed();
}

void DAWInsertController::dismissFeedback() {
    if (busy_)
        return;
    message_.clear();
    needsPermission_ = false;
    needsReaperSetup_ = false;
    needsScreenRecording_ = false;
    changed();
}

void DAWInsertController::connectReaper() {
    if (busy_)
        return;
    busy_ = true;
    reaperCancel_.emplace();
    message_ = "Verbinde REAPER …";
    messageTarget_ = DAWTarget::reaper;
    changed();
    runReaperConnection();
}

void DAWInsertController::cancelReaperConnection() {
    if (reaperCancel_)
        reaperCancel_->request_stop();
}

QCoro::Task<> DAWInsertController::runReaperConnection() {
    const std::stop_token alive = lifetime_.token();
    auto connect = context_.connectReaper;
    const std::stop_token cancel = reaperCancel_ ? reaperCancel_->get_token() : std::stop_token();
    std::exception_ptr failure;
    if (!co_await context_.scheduler.sleep(Scheduler::Duration::zero())) {
        failure = std::make_exception_ptr(CancellationError());
    } else {
        try {
            if (!connect)
                throw DAWInsertError::unavailable(
                    "Die REAPER-Verbindung ist in dieser Version noch nicht verfügbar.");
            co_await connect(cancel);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (alive.stop_requested())
        co_return;
    reaperCancel_.reset();
    if (failure && isCancellation(failure)) {
        message_ =
            "REAPER-Verbindung abgebrochen. Klicke auf «REAPER verbinden», um es nochmals zu versuchen.";
        // The way forward stays offered.
        needsReaperSetup_ = true;
    } else if (failure) {
        message_ = insertErrorText(failure);
    } else {
        needsReaperSetup_ = false;
        message_ = "REAPER ist verbunden. Klicke erneut auf das gewünschte Plugin.";
    }
    busy_ = false;
    changed();
}

} // namespace qel
