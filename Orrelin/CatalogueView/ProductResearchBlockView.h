#pragma once
// The block "Bilder und Preise beim Hersteller suchen": the official page the built-in hints know,
// the web search for the maker, the product page field, the research start, one card per suggested
// product with its take-over actions, the pages the research checked, the lookup's outcome and the
// feedback line. The research itself runs in the store; this block starts it and shows what it
// publishes.

#include "PluginCore/Web/WebProduct.h"

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qel {

class CatalogueImages;
class CatalogueState;
class DetailFieldView;
class ProductCandidateView;

class ProductResearchBlockView : public QWidget {
    Q_OBJECT
public:
    ProductResearchBlockView(CatalogueState& state, CatalogueImages& images, QWidget* parent = nullptr);

    QPushButton* suggestButton() const { return suggest_; }
    QLabel* hintAddress() const { return hintAddress_; }
    QLabel* hintNote() const { return hintNote_; }
    QPushButton* searchLink() const { return search_; }
    DetailFieldView* websiteField() const { return website_; }
    QPushButton* researchButton() const { return research_; }
    const std::vector<ProductCandidateView*>& cards() const { return cards_; }
    // "Vorschläge" and "Geprüfte Seiten"; none while not shown.
    QWidget* suggestions() const { return suggestions_; }
    QWidget* checkedPages() const { return checkedPages_; }
    QLabel* lookupMessage() const { return lookupMessage_; }
    QLabel* messageLabel() const { return message_; }

    // The take-over actions of one suggested product.
    void useFree(const WebProduct& product);
    void useSummary(const WebProduct& product);
    void usePrice(const WebProduct& product);
    void useImage(const WebProduct& product);
    void startResearch();
    void suggestOfficialPage();

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void rebuildSuggestions(const std::vector<WebProduct>& products);
    void rebuildChecked();

    CatalogueState& state_;
    CatalogueImages& images_;
    QPushButton* suggest_ = nullptr;
    QLabel* hintAddress_ = nullptr;
    QLabel* hintNote_ = nullptr;
    QPushButton* search_;
    DetailFieldView* website_;
    QPushButton* research_;
    QLabel* explanation_;
    QVBoxLayout* suggestionsSlot_;
    QWidget* suggestions_ = nullptr;
    std::vector<ProductCandidateView*> cards_;
    std::optional<std::vector<std::string>> shownProducts_;
    QVBoxLayout* checkedSlot_;
    QWidget* checkedPages_ = nullptr;
    const void* shownReport_ = nullptr;
    QLabel* lookupMessage_;
    QLabel* message_;
};

} // namespace qel
