#include "Orrelin/StyleKit/WidgetParts.h"

#include <QFrame>
#include <QLabel>
#include <QWidget>

namespace qel::widget_parts {

QLabel* label(const QString& text, const QFont& font, QWidget* parent, const char* role) {
    auto* shown = new QLabel(text, parent);
    shown->setFont(font);
    shown->setWordWrap(true);
    if (role)
        shown->setProperty(role, true);
    return shown;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

void setColor(QWidget* widget, QPalette::ColorRole role, const QColor& value) {
    QPalette palette = widget->palette();
    if (palette.color(role) == value)
        return;
    palette.setColor(role, value);
    widget->setPalette(palette);
}

} // namespace qel::widget_parts
