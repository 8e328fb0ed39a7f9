#pragma once
// The small options button of a slot tile: an "ellipsis" that opens the slot's option bubble,
// which stays open while the editing state names this slot.

#include "Orrelin/QuickDeck/SlotEditing/QuickBubble.h"

#include <QPointer>
#include <QToolButton>

namespace qel {

class QuickDeck;
class QuickSlotEditing;

class QuickSlotOptionsButton final : public QToolButton {
    Q_OBJECT
public:
    static constexpr int width = 23, height = 18;

    QuickSlotOptionsButton(QuickSlotEditing& editing, QuickDeck& deck, int slot, QWidget* parent = nullptr);
    ~QuickSlotOptionsButton() override;

    int slot() const { return slot_; }
    // The open bubble, if any.
    QuickBubble* bubble() const { return bubble_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QuickSlotEditing& editing_;
    QuickDeck& deck_;
    int slot_;
    std::size_t observer_ = 0;
    QPointer<QuickBubble> bubble_;
};

} // namespace qel
