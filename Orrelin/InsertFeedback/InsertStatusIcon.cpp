#include "Orrelin/InsertFeedback/InsertStatusIcon.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QPainter>

namespace qel {

InsertStatusIcon::InsertStatusIcon(int side, QWidget* parent) : QWidget(parent) {
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void InsertStatusIcon::showSymbol(std::string name, AdaptiveColor color, QFont::Weight weight) {
    spinner_ = false;
    symbol_ = std::move(name);
    color_ = color;
    weight_ = weight;
    update();
}

void InsertStatusIcon::showSpinner() {
    spinner_ = true;
    symbol_.clear();
    update();
}

void InsertStatusIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = StudioAppearance::scheme(this);
    if (spinner_) {
        const qreal side = qMin(width(), height()) * 0.8;
        const QRectF ring((width() - side) / 2 + 1, (height() - side) / 2 + 1, side - 2, side - 2);
        painter.setPen(QPen(Studio::muted.resolve(scheme, 0.35), 2));
        painter.drawEllipse(ring);
        painter.setPen(QPen(Studio::muted.resolve(scheme), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(ring, 90 * 16, -100 * 16);
        return;
    }
    if (!symbol_.empty())
        SymbolIcons::paint(painter, QRectF(rect()), symbol_, color_.resolve(scheme), weight_);
}

} // namespace qel
