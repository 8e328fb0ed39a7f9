#include "Orrelin/StyleKit/TextRoles.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QLabel>
#include <QWidget>

namespace qel {

QLabel* TextRoles::label(const QString& text, const QFont& font, const char* role, bool wrap) {
    auto* l = new QLabel(text);
    l->setFont(font);
    setRole(l, role);
    if (wrap) {
        l->setWordWrap(true);
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    }
    return l;
}

void TextRoles::setRole(QLabel* label, const char* role) {
    label->setProperty(property, QString::fromLatin1(role));
}

void TextRoles::apply(QWidget& root) {
    const ColorScheme scheme = StudioAppearance::scheme(&root);
    for (QLabel* l : root.findChildren<QLabel*>()) {
        const QString role = l->property(property).toString();
        if (role.isEmpty())
            continue;
        const QColor color = role == QLatin1String("muted")    ? Studio::muted.resolve(scheme)
                             : role == QLatin1String("accent") ? Studio::accent.resolve(scheme)
                                                               : Studio::primaryText.resolve(scheme);
        QPalette palette = l->palette();
        if (palette.color(QPalette::WindowText) == color)
            continue;
        palette.setColor(QPalette::WindowText, color);
        l->setPalette(palette);
    }
}

} // namespace qel
