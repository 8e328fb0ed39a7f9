#pragma once
// Labels that carry the palette entry they are drawn in ("primary", "muted", "accent"), coloured
// anew for the scheme of their window whenever a view asks.

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace qel {

struct TextRoles {
    TextRoles() = delete;

    // The label property that names the role.
    static constexpr const char* property = "studioRole";

    // A label in the font and role; with `wrap` it wraps, its height following the width its
    // column gives it rather than its one-line width.
    static QLabel* label(const QString& text, const QFont& font, const char* role = "primary",
                         bool wrap = false);
    static void setRole(QLabel* label, const char* role);
    // Colours every label below `root` that names a role; other labels keep their colour.
    static void apply(QWidget& root);
};

} // namespace qel
