/*
 * Measures and draws one category capsule. The name is resolved once on construction, and text,
 * symbol and colours all derive from the resolved category. Size and paint share the same padding,
 * symbol and spacing values, so a change to one must be matched in the other or the text no longer
 * fits its capsule. The widget wraps a badge and takes its fixed size from it.
 */
#include "Orrelin/StyleKit/CategoryBadge.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"
#include "Orrelin/StyleKit/TextWidths.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <utility>

namespace qel {

CategoryBadge::CategoryBadge(std::string category, bool expanded, bool active, bool compact)
    : resolved_(category::resolve(category)), expanded_(expanded), active_(active), compact_(compact) {}

CategoryPalette CategoryBadge::palette(ColorScheme scheme) const {
    return CategoryPalette::forCategory(resolved_, scheme == ColorScheme::dark);
}

std::optional<std::string> CategoryBadge::symbol() const {
    if (compact_)
        return std::nullopt;
    return Studio::symbol(rawValue(resolved_));
}

QString CategoryBadge::text() const {
    return QString::fromStdString(expanded_ ? category::title(resolved_) : category::abbreviation(resolved_));
}

QMarginsF CategoryBadge::padding() const {
    return expanded_ ? QMarginsF(10, 7, 10, 7) : QMarginsF(8, 5, 8, 5);
}

QString CategoryBadge::help() const {
    return QString::fromStdString(category::title(resolved_));
}

QFont CategoryBadge::textFont() {
    return Studio::font(10, QFont::DemiBold, true);
}

QFont CategoryBadge::symbolFont() {
    return Studio::font(10, QFont::Medium);
}

// Adds up text, optional symbol with its gap, and padding. A text 30 wide with a symbol, not
// expanded, gives 30 + 10 + 5 + 8 + 8 = 61.
QSizeF CategoryBadge::size() const {
    const QFont font = textFont();
    qreal width = textWidths::advance(font, text());
    qreal height = QFontMetricsF(font).height();
    if (symbol()) {
        width += symbolSize + spacing;
        height = qMax(height, symbolSize);
    }
    const auto pad = padding();
    return {width + pad.left() + pad.right(), height + pad.top() + pad.bottom()};
}

void CategoryBadge::paint(QPainter& painter, const QPointF& topLeft, ColorScheme scheme) const {
    const auto colors = palette(scheme);
    const QRectF frame(topLeft, size());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    Studio::paintCapsule(painter, frame, colors.tintColor(), colors.inkColor(ringOpacity()));

    const auto pad = padding();
    qreal x = frame.left() + pad.left();
    if (auto name = symbol()) {
        SymbolIcons::paint(painter, QRectF(x, frame.center().y() - symbolSize / 2, symbolSize, symbolSize),
                           *name, colors.inkColor(), QFont::Medium);
        x += symbolSize + spacing;
    }
    painter.setFont(textFont());
    painter.setPen(colors.inkColor());
    // What is left between x and the right padding equals the measured text width: in a capsule 61
    // wide, the text starts at 23 and gets 61 - 8 - 23 = 30.
    painter.drawText(QRectF(x, frame.top(), frame.right() - pad.right() - x, frame.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    painter.restore();
}

CategoryBadgeWidget::CategoryBadgeWidget(CategoryBadge badge, QWidget* parent)
    : QWidget(parent), badge_(std::move(badge)) {
    // The capsule may show just the abbreviation, so the tooltip and the accessible name carry the
    // full title.
    setToolTip(badge_.help());
    setAccessibleName(badge_.help());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CategoryBadgeWidget::sizeHint() const {
    const auto size = badge_.size();
    // Rounded up, so that the fractional size is not cut off at the right or bottom.
    return QSize(qCeil(size.width()), qCeil(size.height()));
}

void CategoryBadgeWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    badge_.paint(painter, QPointF(0, 0), StudioAppearance::scheme(this));
}

} // namespace qel
