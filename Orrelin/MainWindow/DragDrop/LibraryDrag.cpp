/*
 * Carries a text out of a widget as a drag and turns incoming drag events into calls on a target's
 * callbacks. handleDropEvent() reads the text through dropTexts() and lets hover or take decide,
 * then accepts or ignores the event to match. DropHighlight is the outline a target can show from
 * its hover callback and hide from its leave callback.
 */
#include "Orrelin/MainWindow/DragDrop/LibraryDrag.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace qel {

StartedDrag startTextDrag(QWidget* source, const QString& text, const QPixmap& preview) {
    StartedDrag started{text, preview};
    auto* data = new QMimeData;
    data->setText(text);
    // The drag is a child of the source. If the source is destroyed while exec() runs its event
    // loop, the drag goes with it and this pointer becomes null, so it is not deleted twice.
    QPointer<QDrag> drag = new QDrag(source);
    drag->setMimeData(data);
    drag->setPixmap(preview);
    // The hot spot is in points, not pixels: a preview 300 pixels wide at a ratio of 2 is 150
    // points wide and is held at 75.
    drag->setHotSpot(QPoint(int(preview.deviceIndependentSize().width() / 2),
                            int(preview.deviceIndependentSize().height() / 2)));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    if (drag)
        drag->deleteLater();
    return started;
}

std::vector<std::string> dropTexts(const QMimeData* data) {
    if (!data || !data->hasText())
        return {};
    // The whole text is one entry, even when it has several lines.
    return {data->text().toStdString()};
}

bool handleDropEvent(QEvent* event, const DropEvents& events) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!events.hover(drag->position().toPoint(), dropTexts(drag->mimeData()))) {
            drag->ignore();
            // True means the event was handled; the refusal itself is carried by ignore().
            return true;
        }
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::DragLeave:
        events.leave();
        event->accept();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Qt sends no leave event after a drop, so the mark is removed here, whether or not the
        // drop is taken.
        events.leave();
        if (!events.take(drop->position().toPoint(), dropTexts(drop->mimeData()))) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (events.dropped)
            events.dropped();
        return true;
    }
    default:
        return false;
    }
}

DropHighlight::DropHighlight(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void DropHighlight::showOver(const QRect& rect, qreal cornerRadius) {
    if (rect.isEmpty()) {
        hide();
        return;
    }
    radius_ = cornerRadius;
    setGeometry(rect);
    raise();
    show();
    update();
}

void DropHighlight::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Stroked inside the border, so the outline's outer edge is the target's.
    const qreal inset = lineWidth / 2;
    QPainterPath outline;
    // The path is the middle of the stroke: at a width of 2 it lies 1 inside the border, and a
    // corner radius of 6 becomes 5.
    outline.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius_ - inset,
                           radius_ - inset);
    painter.strokePath(outline, QPen(Studio::brandOrange.resolve(StudioAppearance::scheme(this)), lineWidth));
}

} // namespace qel
