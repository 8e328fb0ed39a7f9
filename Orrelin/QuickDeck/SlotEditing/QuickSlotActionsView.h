#pragma once
// The entries of a slot's option bubble, top to bottom: the Mono → Stereo switch, the Pro Tools
// channel variant, change, free, and the switch between single plug-in and chain. The tile's
// context menu carries the same entries (`fillMenu`).

#include <QWidget>

class QMenu;

namespace qel {

class QuickDeck;
class QuickSlotEditing;

class QuickSlotActionsView final : public QWidget {
    Q_OBJECT
public:
    QuickSlotActionsView(QuickSlotEditing& editing, QuickDeck& deck, int slot, QWidget* parent = nullptr);
    ~QuickSlotActionsView() override;

    // The same entries as menu items (the switch as a checkable item), for the tile's context menu.
    static void fillMenu(QMenu& menu, QuickSlotEditing& editing, int slot);

    int slot() const { return slot_; }
    void refresh();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The entries take the colours of the appearance they are drawn in.
    void retint();

    QuickSlotEditing& editing_;
    QuickDeck& deck_;
    int slot_;
    std::size_t deckObserver_ = 0;
};

} // namespace qel
