#pragma once
// A small muted label for a plug-in format or a similar short text, on the raised fill.

#include "Orrelin/StyleKit/AdaptiveColor.h"

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QPainter;

namespace qel {

class FormatLabel : public QWidget {
    Q_OBJECT
public:
    explicit FormatLabel(QString text, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    QSize sizeHint() const override;

    // For delegates that draw labels without a widget.
    static QSizeF size(const QString& text);
    static void paint(QPainter& painter, const QPointF& topLeft, const QString& text, ColorScheme scheme);
    static QFont font();
    static constexpr qreal horizontalPadding = 6;
    static constexpr qreal verticalPadding = 3;
    static constexpr qreal cornerRadius = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace qel
