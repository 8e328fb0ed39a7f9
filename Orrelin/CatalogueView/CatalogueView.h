#pragma once
// The inspector's "Wert & Bilder" section on screen: the overview of public price and paid receipts,
// then five titled blocks — the comparison price, the user's purchases, the research, the image
// sources and the own images — 18 points apart. It draws its model and opens the purchase editor
// for a new receipt or for one it lists or offers; the other blocks come from `CatalogueBlocks`.

#include "Orrelin/CatalogueView/CatalogueBlocks.h"
#include "Orrelin/CatalogueView/CatalogueViewModel.h"
#include "Orrelin/PurchasesView/PurchaseEditorSheet.h"
#include "PluginCore/Support/Date.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qel {

namespace platform {
class SystemAppearance;
}
class DetailBlockView;

struct CatalogueServices {
    // The desktop's appearance for the editor sheets; unset, they draw light.
    platform::SystemAppearance* appearance = nullptr;
    // The moment a new receipt starts with; unset, the system clock.
    std::function<Date()> now;
};

class CatalogueView final : public QWidget {
    Q_OBJECT
public:
    CatalogueView(Store& store, CatalogueInputs inputs, CatalogueBlocks blocks,
                  CatalogueServices services = {}, QWidget* parent = nullptr);
    ~CatalogueView() override;

    CatalogueViewModel& model() const { return *model_; }

    enum class Block { price, purchases, research, imageSources, ownImages };
    DetailBlockView* block(Block which) const { return blocks_.at(static_cast<std::size_t>(which)); }

    static constexpr int spacing = 18;

    // For the tests: what the overview and the purchases block show.
    QWidget* overview() const { return overview_; }
    QLabel* priceValue() const { return priceValue_; }
    QLabel* priceNote() const { return priceNote_; }
    QLabel* purchasesValue() const { return paidValue_; }
    QLabel* purchasesNote() const { return paidNote_; }
    QPushButton* newPurchaseButton() const { return newPurchase_; }
    QPushButton* assignButton() const { return assign_; }
    // The "Bearbeiten …" button of the listed receipts, in list order.
    std::vector<QPushButton*> editButtons() const;
    PurchaseEditorView* editorSheet() const { return sheet_->sheet(); }

    // Draws the model's present state and opens or ends the editor sheets as it says.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildOverview();
    void rebuildPurchases();
    void syncSheet();
    void restyle();

    std::unique_ptr<CatalogueViewModel> model_;
    std::unique_ptr<PurchaseEditorSheet> sheet_;
    std::array<DetailBlockView*, 5> blocks_{};
    QWidget* overview_ = nullptr;
    QLabel* priceHeading_ = nullptr;
    QLabel* priceValue_ = nullptr;
    QLabel* priceNote_ = nullptr;
    QLabel* paidHeading_ = nullptr;
    QLabel* paidValue_ = nullptr;
    QLabel* paidNote_ = nullptr;
    bool paidAccent_ = false;
    QVBoxLayout* purchasesColumn_ = nullptr;
    QWidget* purchasesList_ = nullptr;
    QPushButton* newPurchase_ = nullptr;
    QPushButton* assign_ = nullptr;
    QStringList shownEntries_;
    QStringList shownMenu_;
    bool refreshing_ = false;
};

} // namespace qel
