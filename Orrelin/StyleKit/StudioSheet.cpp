#include "Orrelin/StyleKit/StudioSheet.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace qel {

bool StudioSheet::isReturn(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void StudioSheet::setTextColor(QLabel* label, const QColor& color) {
    if (!label)
        return;
    auto palette = label->palette();
    if (palette.color(QPalette::WindowText) == color)
        return;
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

void StudioSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Studio::canvas.resolve(StudioAppearance::scheme(this)));
}

bool StudioSheet::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show ||
        event->type() == QEvent::DynamicPropertyChange)
        restyle();
    return handled;
}

} // namespace qel
