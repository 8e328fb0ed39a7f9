#include "Orrelin/QuickDeck/SlotEditing/QuickSlotOptionsButton.h"

#include "Orrelin/QuickDeck/SlotEditing/QuickBubble.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotActionsView.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotEditing.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioHoverFeedback.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace qel {

QuickSlotOptionsButton::QuickSlotOptionsButton(QuickSlotEditing& editing, QuickDeck& deck, int slot,
                                               QWidget* parent)
    : QToolButton(parent), editing_(editing), deck_(deck), slot_(slot) {
    setFixedSize(width, height);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Optionen für Platz %1").arg(slot));
    StudioHoverFeedback::attach(this, 7);
    connect(this, &QToolButton::clicked, this, [this] { editing_.setOptionsSlot(slot_); });
    observer_ = editing_.observe([this] { follow(); });
    follow();
}

QuickSlotOptionsButton::~QuickSlotOptionsButton() {
    editing_.unobserve(observer_);
    delete bubble_.data();
}

void QuickSlotOptionsButton::follow() {
    const bool open = editing_.optionsSlot() == slot_;
    if (open && !bubble_) {
        auto* content = new QuickSlotActionsView(editing_, deck_, slot_);
        QuickSlotEditing* editing = &editing_;
        const int slot = slot_;
        // The system's dismissal closes the bubble; it never opens one.
        bubble_ = new QuickBubble(this, content, [editing, slot] {
            if (editing->optionsSlot() == slot)
                editing->setOptionsSlot(std::nullopt);
        });
    } else if (!open && bubble_) {
        bubble_->hide();
        bubble_->deleteLater();
        bubble_.clear();
    }
}

void QuickSlotOptionsButton::paintEvent(QPaintEvent*) {
    const ColorScheme scheme = StudioAppearance::scheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 5, 5);
    QColor fill = Studio::navigation.resolve(scheme);
    fill.setAlphaF(0.72);
    painter.fillPath(shape, fill);
    SymbolIcons::paint(painter, QRectF(rect()).adjusted(5, 3, -5, -3), "ellipsis",
                       Studio::primaryText.resolve(scheme), QFont::DemiBold);
}

} // namespace qel
