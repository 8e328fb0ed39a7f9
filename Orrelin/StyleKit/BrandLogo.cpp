/*
 * Shows an optional logo centred in the widget, as large as fits; without one the widget hides
 * itself and asks for no space.
 */
#include "Orrelin/StyleKit/BrandLogo.h"

#include "Orrelin/StyleKit/Studio.h"

#include <QPainter>
#include <utility>

namespace qel {

BrandLogo::BrandLogo(QWidget* parent) : BrandLogo(Studio::brandLogo(), parent) {}

BrandLogo::BrandLogo(std::optional<QImage> logo, QWidget* parent) : QWidget(parent), logo_(std::move(logo)) {
    if (!logo_) {
        setFixedSize(0, 0);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setVisible(false);
    }
}

QSize BrandLogo::sizeHint() const {
    if (!logo_)
        return {0, 0};
    // Takes the device pixel ratio into account, so a high-density picture asks for its logical
    // size.
    return logo_->deviceIndependentSize().toSize();
}

// Lets a layout shrink the logo below its preferred size.
QSize BrandLogo::minimumSizeHint() const {
    return {0, 0};
}

int BrandLogo::heightForWidth(int width) const {
    if (!logo_ || logo_->width() == 0)
        return 0;
    // Multiplying first keeps the integer division accurate: a 400 by 100 logo at width 200 gives
    // 50.
    return width * logo_->height() / logo_->width();
}

void BrandLogo::paintEvent(QPaintEvent*) {
    if (!logo_ || logo_->isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSizeF fitted = QSizeF(logo_->size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, *logo_);
}

} // namespace qel
