#pragma once
// Applied once at the root of each window, panel, sheet and popover: forces the resolved scheme on
// it and follows the setting and the desktop's appearance for as long as the root lives.

#include "Orrelin/StyleKit/AdaptiveColor.h"
#include "Platform/SystemAppearance.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace qel {

class StudioAppearanceModifier : public QObject {
    Q_OBJECT
public:
    StudioAppearanceModifier(QWidget* root, platform::SystemAppearance& systemAppearance);

    ColorScheme systemScheme() const { return systemScheme_; }
    ColorScheme resolvedScheme() const { return resolved_; }

    // Resolves the scheme again and redraws the root when it changed.
    void refresh();

    // The property on the root that carries the scheme for the widgets below it.
    static constexpr const char* schemeProperty = "studioColorScheme";

signals:
    void schemeChanged(qel::ColorScheme scheme);

private:
    QPointer<QWidget> root_;
    ColorScheme systemScheme_;
    ColorScheme resolved_;
    bool applied_ = false;
    platform::SystemAppearance::Subscription subscription_;
};

} // namespace qel
