#include "Orrelin/QuickDeck/SlotEditing/QuickBubble.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace qel {

namespace {

constexpr int gap = 6;

} // namespace

QuickBubble::QuickBubble(QWidget* anchor, QWidget* content, std::function<void()> dismissed)
    : QWidget(anchor->window()), anchor_(anchor), content_(content), dismissed_(std::move(dismissed)) {
    setObjectName("quickBubble");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(this);
    layout->addWidget(content);
    // Presses anywhere in the application reach the filter first, so outside ones dismiss.
    qApp->installEventFilter(this);
    place();
    show();
    raise();
}

QuickBubble::~QuickBubble() {
    qApp->removeEventFilter(this);
}

void QuickBubble::place() {
    if (!anchor_ || !parentWidget())
        return;
    adjustSize();
    const QSize size = sizeHint().expandedTo(minimumSizeHint());
    resize(size);
    QWidget* window = parentWidget();
    const QRect anchorRect(anchor_->mapTo(window, QPoint(0, 0)), anchor_->size());
    int x = anchorRect.center().x() - size.width() / 2;
    int y = anchorRect.bottom() + 1 + gap;
    if (y + size.height() > window->height() && anchorRect.top() - gap - size.height() >= 0)
        y = anchorRect.top() - gap - size.height();
    x = std::clamp(x, 0, std::max(0, window->width() - size.width()));
    y = std::clamp(y, 0, std::max(0, window->height() - size.height()));
    move(x, y);
}

bool QuickBubble::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const bool inside = widget == this || isAncestorOf(widget);
        // A press on the anchor is the anchor's own: it opens or keeps the bubble.
        const bool onAnchor = anchor_ && (widget == anchor_ || anchor_->isAncestorOf(widget));
        if (!inside && !onAnchor && dismissed_) {
            const auto dismissed = dismissed_;
            dismissed();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QuickBubble::paintEvent(QPaintEvent*) {
    const ColorScheme scheme = StudioAppearance::scheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, Studio::surface.resolve(scheme));
    painter.setPen(QPen(Studio::border.resolve(scheme), 1));
    painter.drawPath(shape);
}

} // namespace qel
