#include "Orrelin/MainWindow/Content/AfterFirstFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace qel {

namespace {

// Its own event type, posted at the lowest priority: it comes after the paint that a pending
// update request of the same moment makes.
const QEvent::Type drawnEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

void AfterFirstFrame::run(QWidget& widget, std::function<void()> callback) {
    new AfterFirstFrame(widget, std::move(callback));
}

AfterFirstFrame::AfterFirstFrame(QWidget& widget, std::function<void()> callback)
    : QObject(&widget), widget_(widget), callback_(std::move(callback)) {
    QWidget* top = widget.window();
    top->installEventFilter(this);
    QWindow* handle = top->windowHandle();
    if (!handle) {
        // No window of its own to wait for.
        drawn();
        return;
    }
    handle->installEventFilter(this);
    // Shown into a window already on screen: its next update request draws the widget.
    if (handle->isExposed())
        widget.update();
}

bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose) {
        if (auto* window = qobject_cast<QWindow*>(watched); window && window->isExposed())
            drawn();
    } else if (event->type() == QEvent::UpdateRequest) {
        const QWindow* handle = widget_.window()->windowHandle();
        if (handle && handle->isExposed())
            drawn();
    }
    return QObject::eventFilter(watched, event);
}

void AfterFirstFrame::drawn() {
    if (std::exchange(posted_, true))
        return;
    // Handled after the exposure or the update request that is being delivered now.
    QCoreApplication::postEvent(this, new QEvent(drawnEvent), Qt::LowEventPriority);
}

bool AfterFirstFrame::event(QEvent* event) {
    if (event->type() != drawnEvent)
        return QObject::event(event);
    if (QWidget* top = widget_.window()) {
        top->removeEventFilter(this);
        if (QWindow* handle = top->windowHandle())
            handle->removeEventFilter(this);
    }
    auto callback = std::move(callback_);
    deleteLater();
    if (callback)
        callback();
    return true;
}

} // namespace qel
