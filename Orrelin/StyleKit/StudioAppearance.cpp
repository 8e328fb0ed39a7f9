#include "Orrelin/StyleKit/StudioAppearance.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearanceModifier.h"
#include "Orrelin/Support/PrivateSettings.h"

#include <QSettings>
#include <QWidget>
#include <memory>

namespace qel {

namespace {

// The process's user defaults, private to the user like the store's.
std::unique_ptr<QSettings> userDefaults() {
    auto settings =
        std::make_unique<QSettings>(QStringLiteral("qelmedia"), QStringLiteral(QEL_APP_IDENTIFIER));
    keepSettingsPrivate(*settings);
    return settings;
}

} // namespace

QString StudioAppearance::setting() {
    return userDefaults()->value(key, system).toString();
}

void StudioAppearance::setSetting(const QString& value) {
    {
        auto defaults = userDefaults();
        defaults->setValue(key, value);
    }
    emit StudioAppearanceSettingNotifier::shared().changed();
}

ColorScheme StudioAppearance::resolve(const QString& setting, ColorScheme systemScheme) {
    if (setting == light)
        return ColorScheme::light;
    if (setting == dark)
        return ColorScheme::dark;
    return systemScheme;
}

StudioAppearanceModifier* StudioAppearance::apply(QWidget* root,
                                                  platform::SystemAppearance& systemAppearance) {
    return new StudioAppearanceModifier(root, systemAppearance);
}

ColorScheme StudioAppearance::scheme(const QWidget* widget) {
    for (auto* w = widget; w; w = w->parentWidget()) {
        auto value = w->property(StudioAppearanceModifier::schemeProperty);
        if (value.isValid())
            return value.toInt() == static_cast<int>(ColorScheme::dark) ? ColorScheme::dark
                                                                        : ColorScheme::light;
    }
    return ColorScheme::light;
}

QPalette StudioAppearance::palette(ColorScheme scheme) {
    QPalette p;
    const QColor text = Studio::primaryText.resolve(scheme);
    const QColor muted = Studio::muted.resolve(scheme);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, Studio::canvas.resolve(scheme));
        p.setColor(group, QPalette::Base, Studio::surface.resolve(scheme));
        p.setColor(group, QPalette::AlternateBase, Studio::raised.resolve(scheme));
        p.setColor(group, QPalette::Button, Studio::raised.resolve(scheme));
        p.setColor(group, QPalette::ToolTipBase, Studio::surface.resolve(scheme));
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::PlaceholderText, muted);
        p.setColor(group, QPalette::Mid, Studio::border.resolve(scheme));
        // The bevel roles plain controls draw their edges with, in this scheme rather than the desktop's.
        p.setColor(group, QPalette::Light, Studio::raised.resolve(scheme));
        p.setColor(group, QPalette::Midlight, Studio::raised.resolve(scheme));
        p.setColor(group, QPalette::Dark, Studio::border.resolve(scheme));
        p.setColor(group, QPalette::Shadow, Studio::muted.resolve(scheme, 0.5));
        p.setColor(group, QPalette::Highlight, Studio::controlAccent.resolve(scheme));
        p.setColor(group, QPalette::HighlightedText, QColor(Qt::white));
        p.setColor(group, QPalette::Link, Studio::controlAccent.resolve(scheme));
        p.setColor(group, QPalette::LinkVisited, Studio::controlAccent.resolve(scheme));
        const QColor foreground = group == QPalette::Disabled ? muted : text;
        p.setColor(group, QPalette::WindowText, foreground);
        p.setColor(group, QPalette::Text, foreground);
        p.setColor(group, QPalette::ButtonText, foreground);
    }
    return p;
}

StudioAppearanceSettingNotifier& StudioAppearanceSettingNotifier::shared() {
    static auto* notifier = new StudioAppearanceSettingNotifier;
    return *notifier;
}

} // namespace qel
