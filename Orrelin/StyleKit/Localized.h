#pragma once
// German texts are their own keys in the application's string table: without a translation the
// text shows unchanged.

#include <QCoreApplication>
#include <QString>

namespace qel {

inline QString localized(const QString& text) {
    const QByteArray key = text.toUtf8();
    return QCoreApplication::translate("Localizable", key.constData());
}

} // namespace qel
