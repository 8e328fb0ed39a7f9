#include "Orrelin/StyleKit/StarRating.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace qel {

StarRating::StarRating(std::optional<int> value, qreal size, bool editable, Set set)
    : value_(value), size_(size), editable_(editable), set_(std::move(set)) {}

int StarRating::shownValue() const {
    if (hover_)
        return *hover_;
    return value_.value_or(0);
}

StarRating::Star StarRating::star(int number) const {
    if (number > shownValue())
        return {"star", Studio::muted, 0.6};
    return {"star.fill", Studio::brandOrange, hover_ ? 0.75 : 1.0};
}

void StarRating::enter(int number) {
    if (editable_)
        hover_ = number;
}

void StarRating::leave(int number) {
    // Leaving a star after the pointer has entered the next one keeps the next one's number.
    if (editable_ && hover_ == number)
        hover_.reset();
}

void StarRating::click(int number) {
    if (editable_ && set_)
        set_(number);
}

void StarRating::increment() {
    if (!editable_ || !set_)
        return;
    const int current = value_.value_or(0);
    if (current <= 4)
        set_(current + 1);
}

void StarRating::decrement() {
    if (!editable_ || !set_)
        return;
    const int current = value_.value_or(0);
    if (current >= 2)
        set_(current - 1);
    else if (current == 1)
        set_(1);
}

QString StarRating::accessibilityLabel() const {
    return localized(QStringLiteral("Bewertung"));
}

QString StarRating::accessibilityValue() const {
    if (!value_)
        return localized(QStringLiteral("Nicht bewertet"));
    return QString::number(*value_) + QStringLiteral(" von 5 Sternen");
}

QString StarRating::help() const {
    return localized(editable_ ? QStringLiteral("Eigene Bewertung \u00B7 erneut klicken entfernt sie")
                               : QStringLiteral("Eigene Bewertung"));
}

StarRatingWidget::StarRatingWidget(StarRating rating, QWidget* parent)
    : QWidget(parent), rating_(std::move(rating)) {
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(rating_.help());
    if (rating_.editable()) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    refreshAccessibility();
}

void StarRatingWidget::setValue(std::optional<int> value) {
    rating_.setValue(value);
    refreshAccessibility();
    update();
}

void StarRatingWidget::refreshAccessibility() {
    setAccessibleName(rating_.accessibilityLabel());
    setAccessibleDescription(rating_.accessibilityValue());
}

QRectF StarRatingWidget::starRect(int number) const {
    const qreal size = rating_.size();
    return QRectF((number - 1) * (size + rating_.spacing()), (height() - size) / 2.0, size, size);
}

std::optional<int> StarRatingWidget::starAt(const QPointF& point) const {
    for (int n = 1; n <= 5; ++n) {
        // The gap between two stars belongs to the left one, so the row has no dead spots.
        QRectF area = starRect(n);
        area.setTop(0);
        area.setHeight(height());
        if (n < 5)
            area.setRight(area.right() + rating_.spacing());
        if (area.contains(point))
            return n;
    }
    return std::nullopt;
}

QSize StarRatingWidget::sizeHint() const {
    const qreal size = rating_.size();
    return QSize(qCeil(5 * size + 4 * rating_.spacing()), qCeil(size));
}

void StarRatingWidget::paintEvent(QPaintEvent*) {
    const auto scheme = StudioAppearance::scheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int n = 1; n <= 5; ++n) {
        const auto star = rating_.star(n);
        SymbolIcons::paint(painter, starRect(n), star.symbol, star.color.resolve(scheme, star.opacity),
                           QFont::DemiBold);
    }
}

void StarRatingWidget::mouseMoveEvent(QMouseEvent* event) {
    auto over = starAt(event->position());
    auto before = rating_.hover();
    if (before && before != over)
        rating_.leave(*before);
    if (over && over != before)
        rating_.enter(*over);
    if (rating_.hover() != before)
        update();
}

void StarRatingWidget::leaveEvent(QEvent*) {
    if (auto before = rating_.hover()) {
        rating_.leave(*before);
        update();
    }
}

void StarRatingWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (auto n = starAt(event->position()))
        rating_.click(*n);
}

void StarRatingWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        rating_.increment();
        break;
    case Qt::Key_Down:
    case Qt::Key_Left:
        rating_.decrement();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace qel
