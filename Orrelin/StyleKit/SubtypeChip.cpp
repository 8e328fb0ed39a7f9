#include "Orrelin/StyleKit/SubtypeChip.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <utility>

namespace qel {

namespace {
constexpr std::size_t dynamicsSubtypes = 11;
}

SubtypeChip::SubtypeChip(Subtype type, bool active, std::function<void()> action)
    : type_(std::move(type)), active_(active), action_(std::move(action)) {}

PluginCategory SubtypeChip::paletteCategory(std::size_t place) {
    return place < dynamicsSubtypes ? PluginCategory::dynamics : PluginCategory::eq;
}

PluginCategory SubtypeChip::paletteCategory() const {
    return paletteCategory(type_.place);
}

SubtypeChip::Colors SubtypeChip::colors(ColorScheme scheme) const {
    const auto palette = CategoryPalette::forCategory(paletteCategory(), scheme == ColorScheme::dark);
    if (active_)
        return {palette.tintColor(), palette.inkColor(), palette.inkColor(0)};
    return {palette.inkColor(), palette.tintColor(0.45), palette.inkColor(0.45)};
}

QString SubtypeChip::accessibilityLabel() const {
    if (isButton() && active_)
        return type_.explanation + QStringLiteral(", Filter aktiv");
    return type_.explanation;
}

void SubtypeChip::press() const {
    if (action_)
        action_();
}

QFont SubtypeChip::textFont() {
    return Studio::font(10, QFont::DemiBold, true);
}

QSizeF SubtypeChip::size() const {
    QFontMetricsF metrics(textFont());
    qreal width = metrics.horizontalAdvance(type_.title);
    if (showsCircuitSymbol())
        width += symbolSize + spacing;
    return {width + 2 * horizontalPadding, qMax(metrics.height(), symbolSize) + 2 * verticalPadding};
}

void SubtypeChip::paint(QPainter& painter, const QPointF& topLeft, ColorScheme scheme) const {
    const auto c = colors(scheme);
    const QRectF frame(topLeft, size());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    Studio::paintCapsule(painter, frame, c.fill, c.border);
    qreal x = frame.left() + horizontalPadding;
    if (showsCircuitSymbol()) {
        SymbolIcons::paint(painter, QRectF(x, frame.center().y() - symbolSize / 2, symbolSize, symbolSize),
                           "cpu", c.text, QFont::DemiBold);
        x += symbolSize + spacing;
    }
    painter.setFont(textFont());
    painter.setPen(c.text);
    painter.drawText(QRectF(x, frame.top(), frame.right() - horizontalPadding - x, frame.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, type_.title);
    painter.restore();
}

SubtypeChipWidget::SubtypeChipWidget(SubtypeChip chip, QWidget* parent)
    : QWidget(parent), chip_(std::move(chip)) {
    setToolTip(chip_.help());
    setAccessibleName(chip_.accessibilityLabel());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (chip_.isButton()) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
}

QSize SubtypeChipWidget::sizeHint() const {
    const auto size = chip_.size();
    return QSize(qCeil(size.width()), qCeil(size.height()));
}

void SubtypeChipWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    chip_.paint(painter, QPointF(0, 0), StudioAppearance::scheme(this));
}

void SubtypeChipWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        chip_.press();
}

void SubtypeChipWidget::keyPressEvent(QKeyEvent* event) {
    if (chip_.isButton() && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return))
        chip_.press();
    else
        QWidget::keyPressEvent(event);
}

} // namespace qel
