#include "Orrelin/MainWindow/Browser/MenuLabelButton.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioHoverFeedback.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace qel {

namespace {
constexpr int symbolSize = 13;
constexpr int chevronSize = 8;
constexpr int spacing = 5;
constexpr int padding = 6;
constexpr int buttonHeight = 26;
} // namespace

MenuLabelButton::MenuLabelButton(std::string symbol, std::function<void(QMenu&)> fill, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), fill_(std::move(fill)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    StudioHoverFeedback::attach(this, 6);
}

QFont MenuLabelButton::labelFont() const {
    return Studio::font(fontSize_, QFont::Medium);
}

void MenuLabelButton::setLabel(const QString& label) {
    label_ = label;
    updateGeometry();
    update();
}

QSize MenuLabelButton::sizeHint() const {
    const int symbol = symbol_.empty() ? 0 : symbolSize + spacing;
    return {2 * padding + symbol + QFontMetrics(labelFont()).horizontalAdvance(label_) + spacing +
                chevronSize,
            buttonHeight};
}

QMenu* MenuLabelButton::buildMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    if (fill_)
        fill_(*menu);
    return menu;
}

void MenuLabelButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    auto* menu = buildMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(QPoint(0, height())));
}

void MenuLabelButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto scheme = StudioAppearance::scheme(this);
    // Menu rows of the browser are drawn in the muted colour.
    const QColor colour = Studio::muted.resolve(scheme);
    const qreal middle = height() / 2.0;
    qreal x = padding;
    if (!symbol_.empty()) {
        SymbolIcons::paint(painter, QRectF(x, middle - symbolSize / 2.0, symbolSize, symbolSize), symbol_,
                           colour, QFont::Medium);
        x += symbolSize + spacing;
    }
    painter.setFont(labelFont());
    painter.setPen(colour);
    const int w = QFontMetrics(labelFont()).horizontalAdvance(label_);
    painter.drawText(QRectF(x, 0, w + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
    x += w + spacing;
    SymbolIcons::paint(painter, QRectF(x, middle - chevronSize / 2.0, chevronSize, chevronSize),
                       "chevron.down", colour, QFont::DemiBold);
}

} // namespace qel
