#pragma once
// The chain part of the slot editor: the chain's name, its effects in order with their moves, the
// count, the bubble of the DAWs that take chains, and the save button.

#include "Orrelin/QuickDeck/SlotEditing/QuickBubble.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace qel {

class QuickDeck;
class QuickSlotEditing;
class Store;

class QuickChainEditorView final : public QWidget {
    Q_OBJECT
public:
    QuickChainEditorView(Store& store, QuickDeck& deck, QuickSlotEditing& editing, int slot,
                         QWidget* parent = nullptr);
    ~QuickChainEditorView() override;

    // One shown effect line.
    struct Row {
        QLabel* number;
        QLabel* name;
        QToolButton* up;
        QToolButton* down;
        QToolButton* remove;
    };

    QLineEdit* nameField() const { return name_; }
    QLabel* emptyLine() const { return empty_; }
    QScrollArea* list() const { return list_; }
    const std::vector<Row>& rows() const { return rows_; }
    QLabel* count() const { return count_; }
    QToolButton* hostsButton() const { return hosts_; }
    QPushButton* saveButton() const { return save_; }
    QuickBubble* hostsBubble() const { return bubble_; }

    void refresh();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuildRows();

    QuickSlotEditing& editing_;
    QuickDeck& deck_;
    int slot_;
    QLineEdit* name_ = nullptr;
    QLabel* empty_ = nullptr;
    QScrollArea* list_ = nullptr;
    QWidget* rowsHolder_ = nullptr;
    std::vector<Row> rows_;
    std::vector<std::string> shownIDs_;
    QLabel* count_ = nullptr;
    QToolButton* hosts_ = nullptr;
    QPushButton* save_ = nullptr;
    QPointer<QuickBubble> bubble_;
    std::size_t editingObserver_ = 0;
    std::size_t deckObserver_ = 0;
    bool refreshing_ = false;
};

} // namespace qel
