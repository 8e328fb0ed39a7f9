#pragma once
// The block "Öffentlicher Vergleichspreis": the draft's free offer, comparison price or collection
// with their links and remove buttons, the tax hint, and the editor that records a price by hand.
// The editor's texts live in the catalogue state; the saved state is the store's.

#include "PluginCore/Catalogue/ComparisonPriceEditor.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace qel {

class CatalogueState;
class DetailFieldView;
class StudioSelectModel;
class StudioSelectWidget;

class ComparisonPriceBlockView : public QWidget {
    Q_OBJECT
public:
    ComparisonPriceBlockView(CatalogueState& state, QWidget* parent = nullptr);

    QLineEdit* amountField() const { return amount_; }
    StudioSelectWidget* currencySelect() const { return currency_; }
    QLineEdit* sourceField() const;
    QLabel* messageLabel() const { return message_; }
    QPushButton* saveButton() const { return save_; }
    // The remove button of the shown offer or price; none otherwise.
    QPushButton* removeButton() const { return remove_; }
    QLabel* taxHint() const { return taxHint_; }

    void save();

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void rebuildState(const ComparisonPriceState& shown);
    std::shared_ptr<StudioSelectModel> currencyModel();

    CatalogueState& state_;
    QVBoxLayout* stateColumn_;
    std::optional<std::string> shownKey_;
    QPushButton* remove_ = nullptr;
    QLabel* taxHint_;
    QLineEdit* amount_;
    StudioSelectWidget* currency_;
    DetailFieldView* source_;
    QLabel* message_;
    QPushButton* save_;
};

} // namespace qel
