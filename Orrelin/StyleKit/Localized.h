#pragma once
// German texts are their own keys in the application's string table: without a translation the
// text shows unchanged.

#include <QCoreApplication>
#include <QString>
#include <string>

namespace qel {

inline QString localized(const QString& text) {
    const QByteArray key = text.toUtf8();
    return QCoreApplication::translate("Localizable", key.constData());
}

// The German texts the code and the core hand over as UTF-8.
inline QString localized(const char* german) {
    return localized(QString::fromUtf8(german));
}

inline QString localized(const std::string& german) {
    return localized(QString::fromStdString(german));
}

} // namespace qel
