#pragma once
// What the style kit's tests share: one offscreen application with its user defaults in a private
// folder, waiting on the event loop, and the folder the screenshots go to.

#include "Orrelin/StyleKit/AdaptiveColor.h"

#include <QApplication>
#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>

namespace qel::test {

inline QApplication& styleKitApplication() {
    static QTemporaryDir defaults;
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, defaults.path());
        static int argc = 1;
        static char name[] = "OrrelinTests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

inline QSettings userDefaults() {
    return QSettings(QStringLiteral("qelmedia"), QStringLiteral(QEL_APP_IDENTIFIER));
}

// Serves events until the condition holds. The limit only ends a test that would wait forever: a
// loaded machine may take long, and no test relies on it passing.
inline bool waitUntil(const std::function<bool()>& done, int milliseconds = 120000) {
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

inline QString screenshotFolder() {
    QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
    folder.mkpath(QStringLiteral("."));
    return folder.absolutePath();
}

inline QString rgbText(const QColor& color) {
    return QString::asprintf("%02X%02X%02X@%.2f", color.red(), color.green(), color.blue(), color.alphaF());
}

inline QString rgbText(std::uint32_t rgb, qreal opacity = 1.0) {
    return rgbText(studioColor(rgb, opacity));
}

} // namespace qel::test
