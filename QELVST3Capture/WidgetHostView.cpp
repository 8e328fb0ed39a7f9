/*
 * Wraps a QWidget for an editor to draw in; the guarded pointer turns null once a parent has
 * deleted the widget, which each method here checks for.
 */
#include "QELVST3Capture/WidgetHostView.h"

namespace qel::vst3capture {

WidgetHostView::WidgetHostView(int width, int height) : widget_(new QWidget) {
    widget_->setAttribute(Qt::WA_NativeWindow);
    widget_->resize(width, height);
}

WidgetHostView::~WidgetHostView() {
    // Once placed in the capture window the widget belongs to it.
    if (widget_ && !widget_->parent())
        delete widget_.data();
}

std::uint64_t WidgetHostView::nativeWindow() const {
    return widget_ ? std::uint64_t(widget_->winId()) : 0;
}

platform::Size WidgetHostView::size() const {
    return widget_ ? platform::Size{double(widget_->width()), double(widget_->height())} : platform::Size{};
}

void WidgetHostView::resize(int width, int height) {
    if (!widget_)
        return;
    widget_->resize(width, height);
    // Equal limits mean a fixed size, which resize() alone cannot leave, so the limits move along.
    if (widget_->minimumSize() == widget_->maximumSize())
        widget_->setFixedSize(width, height);
}

} // namespace qel::vst3capture
