#pragma once
// The pieces the value section's blocks are made of: labels that carry the palette entry they are
// drawn in (the inspector colours them by it, and so does `applyRoles` where a block stands on its
// own), links, buttons and the dates they show.

#include "PluginCore/Support/Date.h"

#include <QFont>
#include <QPushButton>
#include <QString>
#include <functional>
#include <string>

class QLabel;
class QWidget;

namespace qel {

namespace catalogue {

// "primary", "muted", "accent" or "orange".
QLabel* label(const QString& text, const QFont& font, const char* role, QWidget* parent, bool wrap = true);
// A system symbol before the text, both in the role's colour.
QWidget* symbolLabel(const QString& text, const char* symbol, const QFont& font, const char* role,
                     QWidget* parent);
QFont callout(QFont::Weight weight = QFont::Normal);
QFont caption(QFont::Weight weight = QFont::Normal);
// A flat button in the accent colour that opens an address.
QPushButton* link(const QString& title, std::function<void()> open, QWidget* parent,
                  const QFont& font = caption());
QPushButton* button(const QString& title, QWidget* parent);
// "3. Jan. 2027": the abbreviated date without a time, as shown in Switzerland.
QString abbreviatedDate(const Date& date);
// Colours every label and link below `root` by its role for the root's scheme.
void applyRoles(QWidget* root);
// Deletes everything a layout holds.
void clear(class QLayout* layout);

} // namespace catalogue

} // namespace qel
