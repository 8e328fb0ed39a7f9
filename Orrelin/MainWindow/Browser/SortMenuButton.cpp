/*
 * Paints the sort button by hand and opens its menu. A left click or a key accepted by
 * StudioField::opensMenu() leads to popUp(), which builds a menu from the model's groups. A chosen
 * entry is written through the model before the button refreshes and emits chosen(). sizeHint()
 * and paintEvent() lay out the same parts from the same constants and font, so a change to one
 * must be made in the other.
 */
#include "Orrelin/MainWindow/Browser/SortMenuButton.h"

#include "Orrelin/StyleKit/MenuText.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioField.h"
#include "Orrelin/StyleKit/StudioHoverFeedback.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QActionGroup>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace qel {

namespace {

constexpr int symbolSize = 13;
constexpr int chevronSize = 8;
constexpr int spacing = 5;
constexpr int horizontalPadding = 6;
constexpr int buttonHeight = 26;

QFont labelFont() {
    return Studio::font(13, QFont::Medium);
}

} // namespace

SortMenuButton::SortMenuButton(SortMenu model, QWidget* parent) : QWidget(parent), model_(std::move(model)) {
    // The fixed policy holds the button at sizeHint(), which depends on the label.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Key events need focus; this policy gives it by Tab as well as by click.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    StudioHoverFeedback::attach(this, 6);
    refresh();
}

void SortMenuButton::refresh() {
    setToolTip(SortMenu::helpText());
    setAccessibleName(model_.accessibilityLabel());
    // A new label changes the width, so the layout has to ask for sizeHint() again; update() alone
    // would repaint at the old size.
    updateGeometry();
    update();
}

// The fixed parts add up to 2 * 6 + 13 + 5 + 5 + 8 = 43, so a label 60 wide gives a button of 103
// by 26.
QSize SortMenuButton::sizeHint() const {
    const QFontMetrics metrics(labelFont());
    return {2 * horizontalPadding + symbolSize + spacing + metrics.horizontalAdvance(model_.label()) +
                spacing + chevronSize,
            buttonHeight};
}

QMenu* SortMenuButton::buildMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const auto scheme = StudioAppearance::scheme(this);
    const QColor iconColor = Studio::primaryText.resolve(scheme);
    for (const auto& group : model_.groups()) {
        menu->addSection(menuText(group.title));
        // One exclusive group per picker; with no entry checked none shows a mark.
        auto* exclusive = new QActionGroup(menu);
        // Picking the checked entry again clears its mark in this menu only: its tag is still
        // written, and the next menu takes its marks from the model.
        exclusive->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        for (const auto& entry : group.entries) {
            auto* action = menu->addAction(SymbolIcons::icon(entry.symbol, iconColor), menuText(entry.title));
            action->setCheckable(true);
            action->setChecked(entry.checked);
            action->setData(QString::fromStdString(entry.tag));
            exclusive->addAction(action);
            // The tag is copied because the groups are temporary. It is written first, so that
            // refresh() reads the new order and receivers of chosen() find it stored.
            connect(action, &QAction::triggered, this, [this, tag = entry.tag] {
                model_.choose(tag);
                refresh();
                emit chosen();
            });
        }
    }
    return menu;
}

void SortMenuButton::popUp() {
    auto* menu = buildMenu(this);
    // The button is the menu's parent, so without this attribute each opening would leave another
    // menu alive until the button goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(QPoint(0, buttonHeight)));
}

void SortMenuButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        popUp();
}

void SortMenuButton::keyPressEvent(QKeyEvent* event) {
    // Other keys go to the base class, which leaves them for the parent widget.
    if (StudioField::opensMenu(*event))
        popUp();
    else
        QWidget::keyPressEvent(event);
}

void SortMenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto scheme = StudioAppearance::scheme(this);
    const QColor text = Studio::primaryText.resolve(scheme);
    const QColor muted = Studio::muted.resolve(scheme);
    // x moves from part to part: symbol at 6, label at 6 + 13 + 5 = 24, and with a label 60 wide
    // the chevron at 89.
    qreal x = horizontalPadding;
    const qreal middle = rect().height() / 2.0;
    SymbolIcons::paint(painter, QRectF(x, middle - symbolSize / 2.0, symbolSize, symbolSize),
                       SortMenu::labelSymbol, text, QFont::Medium);
    x += symbolSize + spacing;
    painter.setFont(labelFont());
    painter.setPen(text);
    const QFontMetrics metrics(labelFont());
    const int labelWidth = metrics.horizontalAdvance(model_.label());
    // The spare pixel leaves room for rounding at the last glyph; x below moves on by the plain
    // width, as sizeHint() counts it.
    painter.drawText(QRectF(x, 0, labelWidth + 1, rect().height()), Qt::AlignVCenter | Qt::AlignLeft,
                     model_.label());
    x += labelWidth + spacing;
    SymbolIcons::paint(painter, QRectF(x, middle - chevronSize / 2.0, chevronSize, chevronSize),
                       "chevron.down", muted, QFont::DemiBold);
    if (hasFocus()) {
        QColor ring = Studio::accent.resolve(scheme);
        ring.setAlphaF(0.5);
        painter.setPen(QPen(ring, 1.5));
        // The ring is inset by 1 and its pen reaches 0.75 beyond the path, so it stays inside the
        // widget.
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

} // namespace qel
