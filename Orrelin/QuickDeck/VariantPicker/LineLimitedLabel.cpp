#include "Orrelin/QuickDeck/VariantPicker/LineLimitedLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace qel {

LineLimitedLabel::LineLimitedLabel(QString text, int maxLines, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), maxLines_(std::max(1, maxLines)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text_);
}

QStringList LineLimitedLabel::lines(int width, bool* cut) const {
    QStringList result;
    if (cut)
        *cut = false;
    if (width <= 0)
        return result;
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (result.size() + 1 == maxLines_) {
            // The last line allowed takes the rest of the text, cut with an ellipsis when too long.
            const QString rest = text_.mid(line.textStart());
            const QString elided = QFontMetrics(font()).elidedText(rest, Qt::ElideRight, width);
            if (cut)
                *cut = elided != rest;
            result << elided;
            break;
        }
        result << text_.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return result;
}

QStringList LineLimitedLabel::shownLines() const {
    return lines(width(), nullptr);
}

bool LineLimitedLabel::truncated() const {
    bool cut = false;
    lines(width(), &cut);
    return cut;
}

int LineLimitedLabel::heightForWidth(int width) const {
    const auto count = std::max<qsizetype>(1, lines(width, nullptr).size());
    return static_cast<int>(count) * QFontMetrics(font()).lineSpacing();
}

QSize LineLimitedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text_), metrics.lineSpacing()};
}

QSize LineLimitedLabel::minimumSizeHint() const {
    return {0, QFontMetrics(font()).lineSpacing()};
}

void LineLimitedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    int y = 0;
    for (const QString& line : shownLines()) {
        painter.drawText(QRect(0, y, width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
}

} // namespace qel
