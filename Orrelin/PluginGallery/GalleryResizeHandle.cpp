#include "Orrelin/PluginGallery/GalleryResizeHandle.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qel {

namespace {

// One element without children: label, value in points, hint, and the two adjustments.
class HandleAccessibility final : public QAccessibleWidget {
public:
    explicit HandleAccessibility(GalleryResizeHandle* handle)
        : QAccessibleWidget(handle, QAccessible::Slider) {}

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            return GalleryResizeHandle::label();
        case QAccessible::Value:
            return handle()->gallery().handleValueText();
        case QAccessible::Description:
            return GalleryResizeHandle::hint();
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
            handle()->gallery().accessibilityIncrement();
        else if (name == QAccessibleActionInterface::decreaseAction())
            handle()->gallery().accessibilityDecrement();
    }

private:
    GalleryResizeHandle* handle() const { return static_cast<GalleryResizeHandle*>(widget()); }
};

QAccessibleInterface* handleAccessibility(const QString& className, QObject* object) {
    if (className == QLatin1String("qel::GalleryResizeHandle") && object && object->isWidgetType())
        return new HandleAccessibility(static_cast<GalleryResizeHandle*>(object));
    return nullptr;
}

} // namespace

QString GalleryResizeHandle::label() {
    return localized(QStringLiteral("Bildhöhe ändern"));
}

QString GalleryResizeHandle::hint() {
    return localized(QStringLiteral("Nach oben oder unten ziehen. Doppelklick setzt die Bildhöhe zurück."));
}

GalleryResizeHandle::GalleryResizeHandle(PluginGallery& gallery, QWidget* parent)
    : QWidget(parent), gallery_(gallery) {
    static const bool installed = [] {
        QAccessible::installFactory(handleAccessibility);
        return true;
    }();
    (void)installed;
    setFixedHeight(stripHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setMouseTracking(true);
    setToolTip(localized(QStringLiteral("Bildhöhe ziehen · Doppelklick für Standardhöhe")));
    setAccessibleName(label());
    setAccessibleDescription(hint());
}

void GalleryResizeHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto scheme = StudioAppearance::scheme(this);
    const bool active = gallery_.resizing();
    const QRectF frame(rect());
    const qreal middle = frame.center().y();
    painter.fillRect(QRectF(frame.left(), middle - 0.5, frame.width(), 1),
                     Studio::muted.resolve(scheme, active ? 0.7 : 0.25));
    const QRectF grip(frame.center().x() - gripWidth / 2, middle - gripHeight / 2, gripWidth, gripHeight);
    QPainterPath capsule;
    capsule.addRoundedRect(grip, gripHeight / 2, gripHeight / 2);
    painter.fillPath(capsule, (active ? Studio::accent : Studio::muted).resolve(scheme));
}

void GalleryResizeHandle::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setCursor(Qt::SizeVerCursor);
    gallery_.pointerEntered();
}

void GalleryResizeHandle::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setCursor(Qt::ArrowCursor);
    gallery_.pointerLeft();
}

void GalleryResizeHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pressedAt_ = event->scenePosition();
    dragging_ = false;
    event->accept();
}

void GalleryResizeHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    const QPointF moved = event->scenePosition() - *pressedAt_;
    if (!dragging_ && std::hypot(moved.x(), moved.y()) < dragThreshold)
        return;
    dragging_ = true;
    gallery_.dragChanged(moved.y());
    event->accept();
}

void GalleryResizeHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    if (dragging_)
        gallery_.dragEnded();
    pressedAt_.reset();
    dragging_ = false;
    event->accept();
}

void GalleryResizeHandle::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    gallery_.resetHeight();
    event->accept();
}

void GalleryResizeHandle::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        gallery_.arrowUp();
        event->accept();
        return;
    case Qt::Key_Down:
        gallery_.arrowDown();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace qel
