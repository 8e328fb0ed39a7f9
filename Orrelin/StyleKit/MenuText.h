#pragma once
// Qt reads "&" in a menu or button title as the mark of a keyboard accelerator; titles made of
// names ("Kompatibilität & Aufräumen", "Brainworx & Co") double it so it shows as written.

#include <QString>

namespace qel {

inline QString menuText(QString title) {
    return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace qel
