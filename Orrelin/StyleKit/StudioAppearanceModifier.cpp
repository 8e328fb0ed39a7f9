#include "Orrelin/StyleKit/StudioAppearanceModifier.h"

#include "Orrelin/StyleKit/StudioAppearance.h"

namespace qel {

StudioAppearanceModifier::StudioAppearanceModifier(QWidget* root,
                                                   platform::SystemAppearance& systemAppearance)
    : QObject(root), root_(root), systemScheme_(systemAppearance.colorScheme()), resolved_(systemScheme_) {
    connect(&StudioAppearanceSettingNotifier::shared(), &StudioAppearanceSettingNotifier::changed, this,
            &StudioAppearanceModifier::refresh);
    // The first delivery comes at once and applies the scheme.
    subscription_ = systemAppearance.observe([this](ColorScheme scheme) {
        systemScheme_ = scheme;
        refresh();
    });
}

void StudioAppearanceModifier::refresh() {
    auto next = StudioAppearance::resolve(StudioAppearance::setting(), systemScheme_);
    if (applied_ && next == resolved_)
        return;
    applied_ = true;
    resolved_ = next;
    if (root_) {
        root_->setProperty(schemeProperty, static_cast<int>(resolved_));
        root_->setPalette(StudioAppearance::palette(resolved_));
        root_->update();
        for (auto* child : root_->findChildren<QWidget*>())
            child->update();
    }
    emit schemeChanged(resolved_);
}

} // namespace qel
