#pragma once
// Small pieces the plain widget views build from: a wrapping label that may carry a colour role,
// a thin divider line, and a palette entry set only when it changes.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace qel::widget_parts {

// A word-wrapping label in `font`; `role`, when given, is set as a true property so the view's
// scheme update can find and colour it.
QLabel* label(const QString& text, const QFont& font, QWidget* parent, const char* role = nullptr);
QFrame* divider(QWidget* parent);
// Leaves the palette alone when the entry already has the colour, so no change event follows.
void setColor(QWidget* widget, QPalette::ColorRole role, const QColor& value);

} // namespace qel::widget_parts
