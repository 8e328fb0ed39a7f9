#pragma once
// The application-wide appearance setting (follow the desktop, always light, always dark) and how a
// window root takes it on.

#include "Orrelin/StyleKit/AdaptiveColor.h"

#include <QObject>
#include <QPalette>
#include <QString>

class QWidget;

namespace qel {

class StudioAppearanceModifier;

class StudioAppearance {
public:
    StudioAppearance() = delete;

    // The user-defaults key and its values; any other stored text behaves like "system".
    static inline const QString key = QStringLiteral("studioAppearance");
    static inline const QString system = QStringLiteral("system");
    static inline const QString light = QStringLiteral("light");
    static inline const QString dark = QStringLiteral("dark");

    // The stored setting, "system" when there is none.
    static QString setting();
    // Stores the setting and lets every live root take it on at once.
    static void setSetting(const QString& value);

    // "light" and "dark" force their scheme (exact, case-sensitive); everything else follows the desktop.
    static ColorScheme resolve(const QString& setting, ColorScheme systemScheme);

    // View.studioAppearance(): the root and everything below it draws in the resolved scheme and follows
    // the setting and the desktop while the root lives. The modifier belongs to the root.
    static StudioAppearanceModifier* apply(QWidget* root, platform::SystemAppearance& systemAppearance);

    // The scheme a widget is drawn in: that of the nearest root above it (itself included); light
    // outside any root.
    static ColorScheme scheme(const QWidget* widget);

    // The palette of the system controls in a scheme: canvas, surfaces and text from the palette,
    // tint and accent `Studio.controlAccent`.
    static QPalette palette(ColorScheme scheme);
};

// Tells the live roots that the setting was written.
class StudioAppearanceSettingNotifier : public QObject {
    Q_OBJECT
public:
    static StudioAppearanceSettingNotifier& shared();

signals:
    void changed();
};

} // namespace qel
