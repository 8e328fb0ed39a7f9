/*
 * Draws the segments of a picker side by side in a rounded track and turns clicks into choices.
 * The model is asked for titles, symbols and selection at each paint, so the widget keeps no copy
 * of them. segmentRect() is the one source of segment geometry: painting, clicks, hover and
 * tooltips all go through it, the last three by way of segmentAt(). Mouse moves reach hover(),
 * which sets or animates hoverOpacity_ for paintEvent() to read.
 */
#include "Orrelin/StyleKit/StudioSegmentedPicker.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioHoverFeedback.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVariantAnimation>

namespace qel {

QString StudioSegmentedPickerModel::accessibilityLabel() const {
    return localized(title_);
}

std::vector<StudioSegmentedPickerModel::Segment> StudioSegmentedPickerModel::segments() const {
    std::vector<Segment> list;
    for (std::size_t i = 0; i < count(); ++i)
        list.push_back({localized(optionTitle(i)), optionSymbol(i), isSelected(i), optionTitle(i)});
    return list;
}

namespace {

QFont segmentFont() {
    return Studio::font(12, QFont::DemiBold);
}

} // namespace

StudioSegmentedPickerWidget::StudioSegmentedPickerWidget(std::shared_ptr<StudioSegmentedPickerModel> model,
                                                         QWidget* parent)
    : QWidget(parent), model_(std::move(model)), animation_(new QVariantAnimation(this)) {
    // Without tracking, moves arrive only while a button is held and there would be no hover.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(model_->accessibilityLabel());
    setCursor(Qt::PointingHandCursor);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        hoverOpacity_ = v.toReal();
        update();
    });
}

QSize StudioSegmentedPickerWidget::sizeHint() const {
    QFontMetricsF metrics(segmentFont());
    qreal widest = 0;
    // A symbol counts as 16 wide whatever its name. The widest segment sets the width for all,
    // since segmentRect() divides the track evenly.
    for (const auto& segment : model_->segments())
        widest = qMax(widest, segment.symbol ? 16.0 : metrics.horizontalAdvance(segment.text));
    const auto n = static_cast<qreal>(model_->count());
    // Three symbol segments give 3 * (16 + 24) + 2 * 3 + 2 * 3 = 132 wide and 32 + 6 = 38 high.
    // The n > 0 test keeps an empty picker from counting -1 gaps.
    const qreal width = n * (widest + 24) + (n > 0 ? (n - 1) * StudioSegmentedPickerModel::trackSpacing : 0) +
                        2 * StudioSegmentedPickerModel::trackPadding;
    return QSize(qCeil(width),
                 StudioSegmentedPickerModel::segmentHeight + 2 * StudioSegmentedPickerModel::trackPadding);
}

QSize StudioSegmentedPickerWidget::minimumSizeHint() const {
    return QSize(static_cast<int>(model_->count()) * 24, sizeHint().height());
}

QRectF StudioSegmentedPickerWidget::segmentRect(std::size_t index) const {
    const auto n = static_cast<qreal>(model_->count());
    const qreal padding = StudioSegmentedPickerModel::trackPadding;
    const qreal spacing = StudioSegmentedPickerModel::trackSpacing;
    // Divides by n, so there must be at least one option; the loops in segmentAt() and
    // paintEvent() do not get here with none. At 132 wide, three segments are (132 - 6 - 6) / 3 =
    // 40 wide and start at 3, 46 and 89.
    const qreal width = (rect().width() - 2 * padding - (n - 1) * spacing) / n;
    const qreal top = (rect().height() - StudioSegmentedPickerModel::segmentHeight) / 2.0;
    return QRectF(padding + static_cast<qreal>(index) * (width + spacing), top, width,
                  StudioSegmentedPickerModel::segmentHeight);
}

// The padding and the gaps belong to no segment: with three segments in a width of 132, x = 44
// lies between 43 and 46 and gives nullopt.
std::optional<std::size_t> StudioSegmentedPickerWidget::segmentAt(const QPoint& point) const {
    for (std::size_t i = 0; i < model_->count(); ++i)
        if (segmentRect(i).contains(point))
            return i;
    return std::nullopt;
}

void StudioSegmentedPickerWidget::paintEvent(QPaintEvent*) {
    const auto scheme = StudioAppearance::scheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = StudioSegmentedPickerModel::trackRadius;
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(track, Studio::surface.resolve(scheme));
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    painter.strokePath(outline, QPen(Studio::border.resolve(scheme), 1));

    painter.setFont(segmentFont());
    const auto segments = model_->segments();
    const qreal segmentRadius = StudioSegmentedPickerModel::segmentRadius;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const auto& segment = segments[i];
        const QRectF area = segmentRect(i);
        QPainterPath shape;
        shape.addRoundedRect(area, segmentRadius, segmentRadius);
        if (segment.selected)
            painter.fillPath(shape, Studio::brandOrange.resolve(scheme));
        // The wash lies over the orange and under the ink, so it also shows on the selected
        // segment. An empty hovered_ equals no index.
        if (hovered_ == i && hoverOpacity_ > 0)
            painter.fillPath(shape, Studio::accent.resolve(scheme, hoverOpacity_));
        const QColor ink = (segment.selected ? Studio::onBrand : Studio::muted).resolve(scheme);
        if (segment.symbol) {
            SymbolIcons::paint(painter, QRectF(area.center() - QPointF(7, 7), QSizeF(14, 14)),
                               *segment.symbol, ink, QFont::DemiBold);
        } else {
            painter.setPen(ink);
            // The title keeps 4 free on both sides: a segment 40 wide has 32 for it, and a longer
            // title ends in an ellipsis.
            QFontMetricsF metrics(painter.font());
            painter.drawText(area, Qt::AlignCenter,
                             metrics.elidedText(segment.text, Qt::ElideRight, area.width() - 8));
        }
    }
}

void StudioSegmentedPickerWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (auto index = segmentAt(event->position().toPoint())) {
        // The choice is written before the signal, so receivers run after it. The repaint then
        // reads the selection from the model.
        model_->choose(*index);
        emit chosen(*index);
        update();
    }
}

void StudioSegmentedPickerWidget::hover(std::optional<std::size_t> index) {
    if (index == hovered_)
        return;
    auto next = StudioHoverFeedback::transition(index.has_value(), reduceMotion_);
    // A fade still running would go on overwriting the opacity set below.
    animation_->stop();
    if (index)
        hovered_ = index;
    // Entering a segment starts its wash from nothing; leaving fades the last one out.
    const qreal from = index ? 0.0 : hoverOpacity_;
    if (next.durationMs == 0) {
        hoverOpacity_ = next.opacity;
        if (!index)
            hovered_.reset();
        update();
        return;
    }
    // Moving from one segment to the next drops the opacity from 0.1 to 0 here, so the new segment
    // does not start at the old one's strength.
    hoverOpacity_ = from;
    animation_->setStartValue(from);
    animation_->setEndValue(next.opacity);
    animation_->setDuration(next.durationMs);
    animation_->start();
}

void StudioSegmentedPickerWidget::mouseMoveEvent(QMouseEvent* event) {
    hover(segmentAt(event->position().toPoint()));
}

void StudioSegmentedPickerWidget::leaveEvent(QEvent*) {
    hover(std::nullopt);
}

bool StudioSegmentedPickerWidget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The tooltip takes the title as given, which also names a segment that shows a symbol
        // instead of text.
        if (auto index = segmentAt(help->pos()))
            QToolTip::showText(help->globalPos(), model_->segments()[*index].accessibilityLabel, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace qel
