/*
 * Keeps a floating capsule in step with the store's drop notice. follow() reads the notice and
 * sets the direction of the transition; place() then turns the transition's value into position,
 * shadow strength and visibility, on each frame and when the parent is resized. text_ is kept
 * after the store's notice is cleared, so the capsule can still be measured and painted on its way
 * out, and place() empties it at the end.
 */
#include "Orrelin/MainWindow/DragDrop/DropNoticeToast.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QtMath>
#include <mutex>

namespace qel {

namespace {

// Qt has no "updates frequently" trait; its notification role is the content that changes by
// itself, which screen readers announce without moving the focus.
class ToastAccessible final : public QAccessibleWidget {
public:
    explicit ToastAccessible(DropNoticeToast* toast) : QAccessibleWidget(toast, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<DropNoticeToast*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* toastAccessible(const QString& className, QObject* object) {
    // Qt offers the factory objects of other classes too; null leaves them to the other factories.
    if (className == QLatin1String("qel::DropNoticeToast") && object && object->isWidgetType())
        return new ToastAccessible(static_cast<DropNoticeToast*>(object));
    return nullptr;
}

} // namespace

DropNoticeToast::DropNoticeToast(Store& store, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), store_(store), transition_(scheduler, transitionTime),
      shadow_(new QGraphicsDropShadowEffect(this)) {
    static std::once_flag accessibility;
    // The factory serves the whole process, so the first toast installs it for those that follow.
    std::call_once(accessibility, [] { QAccessible::installFactory(toastAccessible); });
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    shadow_->setBlurRadius(28);
    shadow_->setOffset(0, 6);
    setGraphicsEffect(shadow_);
    transition_.setOnFrame([this] { place(); });
    if (parent)
        parent->installEventFilter(this);
    connect(&store_.notices(), &Notices::dropNoticeChanged, this, &DropNoticeToast::follow);
    hide();
    // Picks up a notice set before the signal was connected.
    follow();
}

CapsuleLabel DropNoticeToast::label() const {
    return CapsuleLabel{"checkmark.circle.fill", text_, QMarginsF(16, 10, 16, 10), 1, 0.7};
}

QRect DropNoticeToast::restingGeometry() const {
    // toSize() rounds to the nearest pixel, so the extra one covers a size rounded down: 200.4
    // becomes 200, then 201.
    const QSize size = label().size().toSize() + QSize(1, 1);
    const QWidget* area = parentWidget();
    if (!area)
        return QRect(QPoint(0, 0), size);
    return QRect(
        QPoint((area->width() - size.width()) / 2, area->height() - qCeil(bottomPadding) - size.height()),
        size);
}

void DropNoticeToast::follow() {
    const auto& notice = store_.notices().dropNotice();
    if (notice && !notice->empty()) {
        const QString text = QString::fromStdString(*notice);
        // The same text does not start its entrance over while it is coming in or resting. If it
        // is already leaving, the target is 0 and the text enters again.
        if (text == text_ && transition_.target() == 1)
            return;
        text_ = text;
        transition_.restart(0, 1);
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    } else {
        // Runs from the present value, so a notice cleared halfway in turns back from there.
        transition_.animate(0);
    }
    place();
}

void DropNoticeToast::place() {
    const double presence = transition_.value();
    // The value is also 0 when an entrance begins; the target tells that apart from a finished
    // exit.
    if (presence <= 0 && transition_.target() == 0) {
        hide();
        text_.clear();
        return;
    }
    QRect rect = restingGeometry();
    // Out of sight below the bottom edge at 0.
    const int below = qCeil((1 - presence) * (bottomPadding + rect.height()));
    // With a capsule 37 high, 0.5 moves it down by 30 (29.5 rounded up), and 0 by 59, which puts
    // its top exactly on the parent's bottom edge.
    rect.translate(0, below);
    setGeometry(rect);
    shadow_->setColor(QColor(0, 0, 0, qRound(255 * 0.35 * presence)));
    raise();
    show();
    update();
}

bool DropNoticeToast::eventFilter(QObject* watched, QEvent* event) {
    // A hidden toast needs no move, as follow() places it afresh for the next notice.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}

void DropNoticeToast::paintEvent(QPaintEvent*) {
    if (text_.isEmpty())
        return;
    QPainter painter(this);
    painter.setOpacity(transition_.value());
    label().paint(painter, QPointF(0, 0), StudioAppearance::scheme(this));
}

} // namespace qel
