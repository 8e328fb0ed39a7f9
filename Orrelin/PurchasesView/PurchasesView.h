#pragma once
// The "Käufe & Werte" panel: the paid and the comparison totals per currency, how they are counted,
// and the receipts, searchable, each with "Bearbeiten …" and a delete button; the editor sheet for
// a new or a listed receipt and the delete confirmation. It draws anew whenever the library changes.

#include "Orrelin/PurchasesView/PurchaseEditorSheet.h"
#include "Orrelin/PurchasesView/PurchasesViewModel.h"
#include "PluginCore/Support/Date.h"

#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace qel {

namespace platform {
class SystemAppearance;
}
class StudioEmptyState;
class StudioPrimaryButton;
class StudioSearchFieldWidget;

struct PurchasesViewServices {
    // The desktop's appearance for the sheets and the dialog; unset, they draw light.
    platform::SystemAppearance* appearance = nullptr;
    // The moment a new receipt starts with; unset, the system clock.
    std::function<Date()> now;
};

class PurchasesView final : public QScrollArea {
    Q_OBJECT
public:
    explicit PurchasesView(Store& store, PurchasesViewServices services = {}, QWidget* parent = nullptr);
    ~PurchasesView() override;

    PurchasesViewModel& model() { return model_; }

    static constexpr int padding = 30;
    static constexpr int spacing = 24;
    static constexpr int widest = 1000;

    // For the tests.
    QWidget* page() const { return page_; }
    QPushButton* addButton() const;
    QLineEdit* searchField() const { return search_; }
    QWidget* searchChrome() const;
    StudioEmptyState* emptyState() const { return empty_; }
    StudioEmptyState* noResults() const { return noResults_; }
    // The rows' buttons, in list order.
    std::vector<QPushButton*> editButtons() const;
    std::vector<QPushButton*> deleteButtons() const;
    PurchaseEditorView* editorSheet() const { return sheet_->sheet(); }
    QMessageBox* deleteDialog() const { return dialog_; }

    // Draws the model's present state and opens or ends the sheet and the dialog as it says.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuildTotals();
    void rebuildRows();
    void syncSheet();
    void syncDialog();
    void restyle();

    PurchasesViewModel model_;
    std::unique_ptr<PurchaseEditorSheet> sheet_;
    QWidget* page_ = nullptr;
    QWidget* totals_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QLabel* counting_ = nullptr;
    StudioPrimaryButton* add_ = nullptr;
    StudioEmptyState* empty_ = nullptr;
    QLineEdit* search_ = nullptr;
    StudioSearchFieldWidget* searchChrome_ = nullptr;
    StudioEmptyState* noResults_ = nullptr;
    QWidget* rows_ = nullptr;
    QStringList shownTotals_;
    QStringList shownRows_;
    QPointer<QMessageBox> dialog_;
    bool refreshing_ = false;
};

} // namespace qel
