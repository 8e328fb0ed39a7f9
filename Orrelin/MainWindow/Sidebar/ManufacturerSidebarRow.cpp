#include "Orrelin/MainWindow/Sidebar/ManufacturerSidebarRow.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"

#include <QCoreApplication>

namespace qel {

QColor ManufacturerSidebarRow::starColor(ColorScheme scheme) const {
    if (!favorite_)
        return Studio::muted.resolve(scheme);
    // The system yellow of each appearance.
    return scheme == ColorScheme::dark ? QColor(255, 214, 10) : QColor(255, 204, 0);
}

QString ManufacturerSidebarRow::starHelp() const {
    return localized(favorite_ ? QStringLiteral("Aus den Hersteller-Favoriten entfernen")
                               : QStringLiteral("Hersteller oben anheften"));
}

QString ManufacturerSidebarRow::starAccessibilityLabel() const {
    // One key with the name as its argument, so a translation may place the name elsewhere.
    const QString key = favorite_ ? QStringLiteral("%1 aus den Favoriten entfernen")
                                  : QStringLiteral("%1 als Favorit markieren");
    return localized(key).arg(QString::fromStdString(name_));
}

} // namespace qel
