#include "Orrelin/App/OpenURLDelegate.h"

namespace qel {

OpenURLDelegate::OpenURLDelegate(Scheduler& scheduler, LibraryWriter& writer, QuickDeckCommands& quickDeck)
    : scheduler_(scheduler), writer_(writer), quickDeck_(quickDeck) {}

OpenURLDelegate::~OpenURLDelegate() {
    lifetime_.end();
    if (openBatch_)
        openBatch_->cancel();
}

void OpenURLDelegate::open(const QList<QUrl>& urls) {
    if (!receive_) {
        pending_.append(urls);
        return;
    }
    QList<QUrl> addresses;
    for (const auto& url : urls)
        if (!url.isLocalFile())
            addresses.append(url);
    if (!addresses.isEmpty())
        receive_(addresses);
    for (const auto& url : urls)
        if (url.isLocalFile())
            pendingFiles_.append(url);
    if (pendingFiles_.isEmpty())
        return;
    if (openBatch_)
        openBatch_->cancel();
    TaskHandle batch;
    openBatch_ = batch;
    deliverBatch(batch);
}

QCoro::Task<> OpenURLDelegate::deliverBatch(TaskHandle batch) {
    // The delegate may be gone when the pause ends: its lifetime says so.
    const std::stop_token alive = lifetime_.token();
    Scheduler& scheduler = scheduler_;
    const bool elapsed = co_await scheduler.sleep(batchDelay, batch.token());
    if (!elapsed || batch.isCancelled() || alive.stop_requested())
        co_return;
    if (openBatch_ == batch)
        openBatch_.reset();
    QList<QUrl> files;
    files.swap(pendingFiles_);
    if (receive_)
        receive_(files);
}

void OpenURLDelegate::connect(std::function<void()> showMainWindow, Receiver receive) {
    showMainWindow_ = std::move(showMainWindow);
    receive_ = std::move(receive);
    QList<QUrl> earlier;
    earlier.swap(pending_);
    if (!earlier.isEmpty())
        open(earlier);
}

bool OpenURLDelegate::shouldHandleReopen(bool) {
    if (!showMainWindow_)
        return true;
    showMainWindow_();
    return false;
}

void OpenURLDelegate::willTerminate() {
    writer_.flush();
    quickDeck_.stopStreamDeck();
}

bool OpenURLDelegate::shouldTerminateAfterLastWindowClosed() {
    if (quickDeck_.menuBarEnabled() && !quickDeck_.hasCompanion())
        policy_ = ActivationPolicy::accessory;
    return false;
}

} // namespace qel
