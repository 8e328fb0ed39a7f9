/*
 * Turns a marker widget's position into a toolbar inset. Being shown or reparented queues a
 * measurement, which hands the marker's left edge to its report callback. ToolbarOrigin::report()
 * filters such values and tells whether the inset moved.
 */
#include "Orrelin/MainWindow/Window/ToolbarOrigin.h"

#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <cmath>

namespace qel {

bool ToolbarOrigin::report(double x) {
    // Written as a negation so that NaN, which fails both comparisons, is rejected too.
    if (!(x >= 0 && x < insetLimit))
        return false;
    // With 92 stored, 92.6 is ignored and 93.4 becomes 93.
    if (std::abs(x - inset) < 1)
        return false;
    inset = std::round(x);
    return true;
}

ToolbarOriginMarker::ToolbarOriginMarker(QWidget* parent) : QWidget(parent) {
    // Never takes the toolbar's clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ToolbarOriginMarker::measure() {
    if (!report || !window() || window() == this)
        return;
    report(mapTo(window(), QPointF(0, 0)).x());
}

bool ToolbarOriginMarker::event(QEvent* event) {
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) {
        // After the current pass, and only while the marker still exists.
        QPointer<ToolbarOriginMarker> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    self->measure();
            },
            Qt::QueuedConnection);
    }
    return result;
}

} // namespace qel
