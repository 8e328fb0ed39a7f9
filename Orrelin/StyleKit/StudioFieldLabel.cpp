#include "Orrelin/StyleKit/StudioFieldLabel.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioField.h"
#include "Orrelin/StyleKit/StudioFieldChrome.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <utility>

namespace qel {

namespace {

constexpr qreal captionToValue = 2;
constexpr qreal rowSpacing = 12;
constexpr qreal chevronSize = 11;

QFont captionFont() {
    return Studio::font(10, QFont::DemiBold);
}

} // namespace

StudioFieldLabel::StudioFieldLabel(QString title, QString value, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), value_(std::move(value)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void StudioFieldLabel::setValue(const QString& value) {
    value_ = value;
    updateGeometry();
    update();
}

QString StudioFieldLabel::caption() const {
    return localized(title_);
}

QSize StudioFieldLabel::sizeHint() const {
    const auto metrics = StudioFieldChrome::metrics(false);
    QFontMetricsF captionMetrics(captionFont());
    QFontMetricsF valueMetrics(StudioField::font());
    qreal text = qMax(captionMetrics.horizontalAdvance(caption()), valueMetrics.horizontalAdvance(value_));
    qreal height = captionMetrics.height() + captionToValue + valueMetrics.height();
    return QSize(qCeil(2 * metrics.padding + text + rowSpacing + chevronSize),
                 qMax(metrics.height, qCeil(height + 8)));
}

QSize StudioFieldLabel::minimumSizeHint() const {
    const auto metrics = StudioFieldChrome::metrics(false);
    return QSize(2 * metrics.padding + qCeil(rowSpacing + chevronSize) + 40, metrics.height);
}

void StudioFieldLabel::paintEvent(QPaintEvent*) {
    const auto scheme = StudioAppearance::scheme(this);
    const auto metrics = StudioFieldChrome::metrics(false);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StudioField::paintChrome(painter, QRectF(rect()), scheme);

    const QRectF inner = QRectF(rect()).adjusted(metrics.padding, 0, -metrics.padding, 0);
    const QRectF chevron(inner.right() - chevronSize, inner.center().y() - chevronSize / 2, chevronSize,
                         chevronSize);
    SymbolIcons::paint(painter, chevron, "chevron.down", Studio::accent.resolve(scheme), QFont::DemiBold);

    const QFont capFont = captionFont();
    const QFont valueFont = StudioField::font();
    QFontMetricsF capMetrics(capFont);
    QFontMetricsF valueMetrics(valueFont);
    const qreal textWidth = chevron.left() - rowSpacing - inner.left();
    const qreal column = capMetrics.height() + captionToValue + valueMetrics.height();
    qreal y = inner.center().y() - column / 2;

    painter.setFont(capFont);
    painter.setPen(Studio::muted.resolve(scheme));
    painter.drawText(QRectF(inner.left(), y, textWidth, capMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     capMetrics.elidedText(caption(), Qt::ElideRight, textWidth));
    y += capMetrics.height() + captionToValue;
    painter.setFont(valueFont);
    painter.setPen(Studio::primaryText.resolve(scheme));
    painter.drawText(QRectF(inner.left(), y, textWidth, valueMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     valueMetrics.elidedText(value_, Qt::ElideRight, textWidth));
}

} // namespace qel
