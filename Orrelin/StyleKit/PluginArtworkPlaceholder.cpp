#include "Orrelin/StyleKit/PluginArtworkPlaceholder.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QFontMetricsF>
#include <QPainter>

namespace qel {

PluginArtworkPlaceholder::PluginArtworkPlaceholder(std::vector<std::string> categories, qreal height)
    : category_(category::resolve(categories.empty() ? std::string("Effekt") : categories.front())),
      height_(height) {}

CategoryPalette PluginArtworkPlaceholder::palette(ColorScheme scheme) const {
    return CategoryPalette::forCategory(category_, scheme == ColorScheme::dark);
}

std::string PluginArtworkPlaceholder::symbol() const {
    return Studio::symbol(rawValue(category_));
}

QString PluginArtworkPlaceholder::title() const {
    return QString::fromStdString(category::title(category_));
}

QString PluginArtworkPlaceholder::note() {
    return localized(QStringLiteral("Noch kein Interface-Bild"));
}

void PluginArtworkPlaceholder::paint(QPainter& painter, const QRectF& frame, ColorScheme scheme) const {
    const auto colors = palette(scheme);
    painter.save();
    painter.fillRect(frame, colors.tintColor(backgroundOpacity));

    const QFont titleFont = Studio::font(14, QFont::DemiBold);
    const QFont noteFont = Studio::caption();
    QFontMetricsF titleMetrics(titleFont);
    QFontMetricsF noteMetrics(noteFont);
    qreal column = symbolSize();
    if (showsTitle())
        column += spacing() + titleMetrics.height();
    if (showsNote())
        column += spacing() + noteMetrics.height();

    qreal y = frame.center().y() - column / 2;
    SymbolIcons::paint(painter, QRectF(frame.center().x() - symbolSize() / 2, y, symbolSize(), symbolSize()),
                       symbol(), colors.inkColor(), QFont::Light);
    y += symbolSize();
    if (showsTitle()) {
        y += spacing();
        painter.setFont(titleFont);
        painter.setPen(colors.inkColor());
        painter.drawText(QRectF(frame.left(), y, frame.width(), titleMetrics.height()), Qt::AlignCenter,
                         title());
        y += titleMetrics.height();
    }
    if (showsNote()) {
        y += spacing();
        painter.setFont(noteFont);
        painter.setPen(Studio::muted.resolve(scheme));
        painter.drawText(QRectF(frame.left(), y, frame.width(), noteMetrics.height()), Qt::AlignCenter,
                         note());
    }
    painter.restore();
}

PluginArtworkPlaceholderWidget::PluginArtworkPlaceholderWidget(PluginArtworkPlaceholder placeholder,
                                                               QWidget* parent)
    : QWidget(parent), placeholder_(std::move(placeholder)) {
    setFixedHeight(qCeil(placeholder_.height()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // One element for accessibility: the category's title stands for the whole.
    setAccessibleName(placeholder_.title());
}

void PluginArtworkPlaceholderWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    placeholder_.paint(painter, QRectF(rect()), StudioAppearance::scheme(this));
}

} // namespace qel
