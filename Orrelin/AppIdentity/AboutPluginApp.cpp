#include "Orrelin/AppIdentity/AboutPluginApp.h"

#include "Orrelin/StyleKit/BrandLogo.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qel {

AboutPluginApp::AboutPluginApp(const QString& name, const QString& version, std::optional<QImage> logo,
                               QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    if (logo) {
        logo_ = new BrandLogo(std::move(logo), this);
        logo_->setFixedWidth(logoWidth);
        logo_->setFixedHeight(logo_->heightForWidth(logoWidth));
        logo_->setAccessibleName(QStringLiteral("QEL Rec."));
        layout->addWidget(logo_, 0, Qt::AlignHCenter);
    }
    name_ = new QLabel(name, this);
    name_->setFont(Studio::font(22, QFont::DemiBold));
    name_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(name_, 0, Qt::AlignHCenter);
    if (!version.isEmpty()) {
        version_ = new QLabel(localized(QStringLiteral("Version")) + QLatin1Char(' ') + version, this);
        version_->setFont(Studio::font(16));
        version_->setAlignment(Qt::AlignHCenter);
        layout->addWidget(version_, 0, Qt::AlignHCenter);
    }
    setFixedWidth(boxWidth);
    setFixedHeight(layout->sizeHint().height());
    applyScheme();
}

void AboutPluginApp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Studio::canvas.resolve(StudioAppearance::scheme(this)));
}

void AboutPluginApp::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyScheme();
}

void AboutPluginApp::applyScheme() {
    const auto scheme = StudioAppearance::scheme(this);
    auto colour = [scheme](QLabel* label, const AdaptiveColor& adaptive) {
        if (!label)
            return;
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, adaptive.resolve(scheme));
        label->setPalette(palette);
    };
    colour(name_, Studio::primaryText);
    colour(version_, Studio::muted);
}

} // namespace qel
