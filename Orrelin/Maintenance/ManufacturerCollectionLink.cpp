#include "Orrelin/Maintenance/ManufacturerCollectionLink.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QFontMetrics>
#include <QPainter>
#include <utility>

namespace qel {

ManufacturerCollectionLink::ManufacturerCollectionLink(const QString& name, std::function<void()> action,
                                                       QWidget* parent)
    : QAbstractButton(parent), name_(name) {
    setText(name);
    setFont(Studio::caption());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(help(name));
    setAccessibleName(accessibilityLabel(name));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QString ManufacturerCollectionLink::help(const QString& name) {
    return localized(QStringLiteral("Alle Plugins von ")) + name + localized(QStringLiteral(" anzeigen"));
}

QString ManufacturerCollectionLink::accessibilityLabel(const QString& name) {
    return localized(QStringLiteral("Hersteller ")) + name + localized(QStringLiteral(" öffnen"));
}

QSize ManufacturerCollectionLink::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(name_) + 2, metrics.height()};
}

QSize ManufacturerCollectionLink::minimumSizeHint() const {
    return {QFontMetrics(font()).height(), sizeHint().height()};
}

void ManufacturerCollectionLink::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont shown = font();
    shown.setUnderline(hovered_);
    painter.setFont(shown);
    painter.setPen(Studio::accent.resolve(StudioAppearance::scheme(this), textOpacity()));
    // One line: a long name is cut with an ellipsis.
    const QString line = QFontMetrics(shown).elidedText(name_, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, line);
}

void ManufacturerCollectionLink::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ManufacturerCollectionLink::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace qel
