/*
 * Draws a progress text wrapped over at most maximumLines lines, with the last one elided.
 * linesAt() measures the text, and lines_ remembers the result for the size hint and for centring
 * in paintEvent(). Text, width and font all affect it, so each of their changes measures again and
 * tells the layout when needed.
 */
#include "Orrelin/ScanSetupView/ScanProgressLine.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace qel {

ScanProgressLine::ScanProgressLine(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// Lays the text out at the given width and stops one line past the maximum, since more would not
// change the clamped result. Empty text or no width counts as one line, so the height never
// collapses.
int ScanProgressLine::linesAt(int width) const {
    if (text_.isEmpty() || width <= 0)
        return 1;
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && lines <= maximumLines;
         line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return std::clamp(lines, 1, maximumLines);
}

void ScanProgressLine::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    const int lines = linesAt(width());
    // The layout is disturbed only when the number of lines changes; a new text of the same height
    // just repaints.
    if (lines != lines_) {
        lines_ = lines;
        updateGeometry();
    }
    update();
}

QSize ScanProgressLine::sizeHint() const {
    const QFontMetrics metrics(font());
    // A width of its own that does not follow the text: the row gives the line the rest.
    return {metrics.averageCharWidth() * 24, metrics.lineSpacing() * lines_};
}

// One line of about four characters, so that the row can shrink the title.
QSize ScanProgressLine::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.averageCharWidth() * 4, metrics.lineSpacing()};
}

// Measures for the width asked about, not the current one, and leaves lines_ untouched.
int ScanProgressLine::heightForWidth(int width) const {
    return QFontMetrics(font()).lineSpacing() * linesAt(width);
}

void ScanProgressLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int lines = linesAt(width());
    // Asking for a new layout only on a changed count keeps a resize from setting off further
    // layouts without need.
    if (lines != lines_) {
        lines_ = lines;
        updateGeometry();
    }
}

void ScanProgressLine::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A new font can change the line height even if the count stays the same, so the geometry
        // is always updated here.
        lines_ = linesAt(width());
        updateGeometry();
    }
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        update();
}

void ScanProgressLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // Centres the block: height 40 with two lines of 14 starts at (40 - 28) / 2 = 6. A widget that
    // is too low starts at 0.
    int y = std::max(0, (height() - metrics.lineSpacing() * lines_) / 2);
    for (int line = 0; line < maximumLines; ++line) {
        QTextLine row = layout.createLine();
        if (!row.isValid())
            break;
        // The line has no text length until its width is set, so this comes before textLength().
        row.setLineWidth(width());
        const int start = row.textStart();
        const bool last = line == maximumLines - 1;
        // The last line shows the rest of the text, cut off with an ellipsis where it is too long.
        const QString part = last ? text_.mid(start) : text_.mid(start, row.textLength());
        const QString shown = last ? metrics.elidedText(part.trimmed(), Qt::ElideRight, width()) : part;
        painter.drawText(QRect(0, y, width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                         shown);
        y += metrics.lineSpacing();
    }
    layout.endLayout();
}

} // namespace qel
