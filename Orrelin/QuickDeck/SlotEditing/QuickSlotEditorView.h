#pragma once
// The slot editor shown in the launcher card: the choice between a single plug-in and a chain,
// the hint or the chain editor, the search field and the list of plug-ins (or why there are none).
// A click on a row binds the slot or adds the plug-in to the chain.

#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

namespace qel {

class QuickChainEditorView;
class QuickDeck;
class QuickSlotCandidateRowsModel;
class QuickSlotEditing;
class StudioSegmentedPickerWidget;
class Store;

class QuickSlotEditorView final : public QWidget {
    Q_OBJECT
public:
    QuickSlotEditorView(Store& store, QuickDeck& deck, QuickSlotEditing& editing, int slot,
                        QWidget* parent = nullptr);
    ~QuickSlotEditorView() override;

    int slot() const { return slot_; }
    StudioSegmentedPickerWidget* kindPicker() const { return kind_; }
    QLabel* hintLabel() const { return hint_; }
    QuickChainEditorView* chainEditor() const { return chain_; }
    QLineEdit* searchField() const { return field_; }
    QListView* list() const { return list_; }
    const QuickSlotCandidateRowsModel& rows() const { return *rows_; }
    QLabel* emptyTitle() const { return emptyTitle_; }
    QLabel* emptySubtitle() const { return emptySubtitle_; }

    void refresh();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QuickSlotEditing& editing_;
    QuickDeck& deck_;
    int slot_;
    StudioSegmentedPickerWidget* kind_ = nullptr;
    QLabel* hint_ = nullptr;
    QuickChainEditorView* chain_ = nullptr;
    QLineEdit* field_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QListView* list_ = nullptr;
    QuickSlotCandidateRowsModel* rows_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptySubtitle_ = nullptr;
    std::size_t editingObserver_ = 0;
    std::size_t deckObserver_ = 0;
    bool refreshing_ = false;
};

} // namespace qel
