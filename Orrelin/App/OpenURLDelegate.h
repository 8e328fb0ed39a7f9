#pragma once
// The application delegate: holds back what the desktop asks the application to open until the
// library window is there, gathers opened files into one batch, reopens the library window and
// finishes the library writes when the application ends.

#include "Orrelin/App/QuickDeckCommands.h"
#include "Orrelin/Store/LibraryWriter.h"
#include "Orrelin/Support/Lifetime.h"
#include "Orrelin/Support/Scheduler.h"
#include "Orrelin/Support/TaskHandle.h"

#include <QList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace qel {

// Regular: the application shows in the task bar; accessory: it lives on in the menu-bar item only.
enum class ActivationPolicy { regular, accessory };

class OpenURLDelegate {
public:
    using Receiver = std::function<void(const QList<QUrl>& urls)>;

    static constexpr std::chrono::milliseconds batchDelay{100};

    OpenURLDelegate(Scheduler& scheduler, LibraryWriter& writer, QuickDeckCommands& quickDeck);
    ~OpenURLDelegate();
    OpenURLDelegate(const OpenURLDelegate&) = delete;
    OpenURLDelegate& operator=(const OpenURLDelegate&) = delete;

    // The desktop asks to open these: addresses go on at once, files 100 ms after the last one.
    void open(const QList<QUrl>& urls);
    // Called by the start-up steps; delivers what arrived before.
    void connect(std::function<void()> showMainWindow, Receiver receive);
    // False when the library window was shown again here.
    bool shouldHandleReopen(bool hasVisibleWindows);
    // Waits for the library writer's queue, then stops the Stream Deck server.
    void willTerminate();
    // Never: closing the last window does not end the application.
    bool shouldTerminateAfterLastWindowClosed();

    ActivationPolicy activationPolicy() const { return policy_; }
    void setActivationPolicy(ActivationPolicy policy) { policy_ = policy; }

    const QList<QUrl>& pending() const { return pending_; }
    const QList<QUrl>& pendingFiles() const { return pendingFiles_; }
    bool isConnected() const { return static_cast<bool>(receive_); }

private:
    QCoro::Task<> deliverBatch(TaskHandle batch);

    Scheduler& scheduler_;
    LibraryWriter& writer_;
    QuickDeckCommands& quickDeck_;
    QList<QUrl> pending_;
    QList<QUrl> pendingFiles_;
    std::optional<TaskHandle> openBatch_;
    Receiver receive_;
    std::function<void()> showMainWindow_;
    ActivationPolicy policy_ = ActivationPolicy::regular;
    // Ends a batch still waiting when the delegate goes first.
    Lifetime lifetime_;
};

} // namespace qel
