#include "Orrelin/Updates/DirectUpdater.h"

#include "Orrelin/Support/ClockPause.h"

#include <QMetaObject>
#include <QPointer>

namespace qel {

DirectUpdater::DirectUpdater(platform::SoftwareUpdater& controller, platform::Clock& clock, QObject* parent)
    : QObject(parent), controller_(controller), clock_(clock) {
    controller_.setDelegate(this);
}

DirectUpdater::~DirectUpdater() {
    controller_.setDelegate(nullptr);
    canCheckObservation_.reset();
    // A relaunch still held back ends its pause and finds the updater gone.
    stop_.request_stop();
}

void DirectUpdater::setAutomaticChecks(bool automatic) {
    if (automaticChecks_ != automatic) {
        automaticChecks_ = automatic;
        emit automaticChecksChanged(automatic);
    }
    controller_.setAutomaticallyChecksForUpdates(automatic);
}

void DirectUpdater::start(std::weak_ptr<const Work> store) {
    store_ = std::move(store);
    if (started_)
        return;
    started_ = true;
    setAutomaticChecks(controller_.automaticallyChecksForUpdates());
    canCheckObservation_ = controller_.observeCanCheck([this](bool canCheck) {
        // The updater may report from another thread; the state changes on the UI thread.
        QMetaObject::invokeMethod(this, [this, canCheck] { setCanCheck(canCheck); });
    });
    controller_.start();
}

void DirectUpdater::checkForUpdates() {
    controller_.checkForUpdates();
}

std::optional<std::string> DirectUpdater::unavailableReason() const {
    return controller_.unavailableReason();
}

bool DirectUpdater::workRunning(const Work& store) {
    return store.scanBusy() || store.artworkTransferBusy() || store.insertBusy();
}

bool DirectUpdater::shouldPostponeRelaunch(std::function<void()> install) {
    auto store = store_.lock();
    if (!store || !workRunning(*store))
        return false;
    setWaitingForWork(true);
    holdRelaunch(std::move(install));
    return true;
}

QCoro::Task<> DirectUpdater::holdRelaunch(std::function<void()> install) {
    QPointer<DirectUpdater> self(this);
    platform::Clock& clock = clock_;
    const std::stop_token stop = stop_.get_token();
    while (true) {
        {
            auto store = store_.lock();
            if (!store || !workRunning(*store))
                break;
        }
        // A pause cut short counts as a finished one.
        co_await ClockPause(clock, workPollInterval, stop);
        if (!self)
            co_return; // the updater has gone with the application
    }
    setWaitingForWork(false);
    install();
}

void DirectUpdater::setCanCheck(bool canCheck) {
    if (canCheck_ == canCheck)
        return;
    canCheck_ = canCheck;
    emit canCheckChanged(canCheck);
}

void DirectUpdater::setWaitingForWork(bool waiting) {
    if (waitingForWork_ == waiting)
        return;
    waitingForWork_ = waiting;
    emit waitingForWorkChanged(waiting);
}

} // namespace qel
