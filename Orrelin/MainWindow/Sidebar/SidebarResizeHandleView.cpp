/*
 * Turns left-button drags on a narrow strip into horizontal offsets for the resize model and
 * offers the same model to assistive technology as a slider. A press stores the pointer's screen
 * position, later moves are measured against it, and the release ends the drag. The mouse handlers
 * and the accessibility object act on the one model the widget holds, so both ways of resizing
 * share its state.
 */
#include "Orrelin/MainWindow/Sidebar/SidebarResizeHandleView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace qel {

namespace {

// One element without children: label, the width as value, and increase/decrease in steps.
class HandleAccessible final : public QAccessibleWidget {
public:
    explicit HandleAccessible(SidebarResizeHandleView* handle)
        : QAccessibleWidget(handle, QAccessible::Slider) {}

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            return handle().model().label();
        case QAccessible::Value:
            return handle().model().accessibilityValue();
        case QAccessible::Help:
        case QAccessible::Description:
            return SidebarResizeHandle::helpText();
        default:
            return QAccessibleWidget::text(kind);
        }
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }

    QStringList actionNames() const override {
        return {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()};
    }
    void doAction(const QString& name) override {
        if (name == QAccessibleActionInterface::increaseAction())
            handle().model().increment();
        else if (name == QAccessibleActionInterface::decreaseAction())
            handle().model().decrement();
    }

private:
    // The cast holds because the constructor takes a SidebarResizeHandleView, and accessibleHandle
    // passes one on only after qobject_cast has confirmed the type.
    SidebarResizeHandleView& handle() const { return *static_cast<SidebarResizeHandleView*>(widget()); }
};

QAccessibleInterface* accessibleHandle(const QString&, QObject* object) {
    if (auto* handle = qobject_cast<SidebarResizeHandleView*>(object))
        return new HandleAccessible(handle);
    // Qt asks the installed factories about other objects too; null tells it to go on looking
    // elsewhere.
    return nullptr;
}

} // namespace

SidebarResizeHandleView::SidebarResizeHandleView(SidebarResizeHandle::Input input, QWidget* parent)
    : QWidget(parent), model_(std::move(input)) {
    // The initializer of a function-local static runs once per process, so further handles do not
    // install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleHandle);
        return true;
    }();
    (void)installed;
    setFixedWidth(static_cast<int>(SidebarResizeHandle::stripWidth));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setCursor(Qt::SizeHorCursor);
    setToolTip(SidebarResizeHandle::helpText());
    setAccessibleName(model_.label());
}

QSize SidebarResizeHandleView::sizeHint() const {
    return {static_cast<int>(SidebarResizeHandle::stripWidth), 100};
}

void SidebarResizeHandleView::paintEvent(QPaintEvent*) {
    // All but invisible; the whole strip still takes the pointer.
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(1, 1, 1, 0.001f));
}

void SidebarResizeHandleView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pressedAt_ = event->globalPosition();
    // Other buttons are accepted as well, which keeps their presses from travelling on to the
    // parent widget.
    event->accept();
}

void SidebarResizeHandleView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton))
        return;
    // This is the whole distance since the press, not the step since the last move. Screen
    // coordinates stay steady even when the strip itself shifts during the drag.
    const QPointF moved = event->globalPosition() - *pressedAt_;
    // The threshold counts both directions, so an offset of (3, 4) is a distance of 5, though only
    // the horizontal part reaches the model. Once a drag runs the test no longer applies, and the
    // pointer may return close to its starting point.
    if (!model_.dragging() && std::hypot(moved.x(), moved.y()) < SidebarResizeHandle::minimumDragDistance)
        return;
    model_.dragChanged(moved.x());
    event->accept();
}

void SidebarResizeHandleView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // With no stored position, mouseMoveEvent returns at its first test until the next left press.
    pressedAt_.reset();
    model_.dragEnded();
    event->accept();
}

// Qt sends this event in place of the second press. Forwarding it stores a new start position, so
// a drag can begin from a double click.
void SidebarResizeHandleView::mouseDoubleClickEvent(QMouseEvent* event) {
    // No reset gesture: a double click is a press like any other.
    mousePressEvent(event);
}

} // namespace qel
