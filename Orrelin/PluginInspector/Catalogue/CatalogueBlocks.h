#pragma once
// The four blocks of the value section beside its overview and purchases, over one catalogue state:
// the comparison price, the research, the image sources and the own pictures. The value section
// puts each into its titled block and runs `appeared()` each time it comes on screen.

#include "Orrelin/PluginInspector/Catalogue/CatalogueImages.h"
#include "Orrelin/PluginInspector/Catalogue/CatalogueState.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace qel {

class ComparisonPriceBlockView;
class ImageSourcesBlockView;
class OwnImagesBlockView;
class ProductResearchBlockView;

class CatalogueBlocks final : public QObject {
    Q_OBJECT
public:
    // The blocks' titles and symbols, in the order the section shows them.
    static constexpr const char* priceTitle = "Öffentlicher Vergleichspreis";
    static constexpr const char* priceSymbol = "chart.line.uptrend.xyaxis";
    static constexpr const char* researchTitle = "Bilder und Preise beim Hersteller suchen";
    static constexpr const char* researchSymbol = "globe";
    static constexpr const char* sourcesTitle = "Bildquellen für dieses Plugin";
    static constexpr const char* sourcesSymbol = "link";
    static constexpr const char* ownImagesTitle = "Eigene Bilder";
    static constexpr const char* ownImagesSymbol = "photo";

    CatalogueBlocks(Store& store, Plugin plugin, Binding<PluginDetails> draft, std::function<void()> persist,
                    QObject* parent = nullptr);
    ~CatalogueBlocks() override;

    CatalogueState& state() { return state_; }
    CatalogueImages& images() { return images_; }

    // Each made once, parented by the caller's layout.
    ComparisonPriceBlockView* priceBlock();
    ProductResearchBlockView* researchBlock();
    ImageSourcesBlockView* sourcesBlock();
    OwnImagesBlockView* ownImagesBlock();

    // The price fields from the draft's quote and the picture address from its cover.
    void appeared() { state_.appeared(); }
    // The draft changed outside the blocks (typing, the inspector's merge).
    void draftChanged() { state_.announce(); }

private:
    CatalogueState state_;
    CatalogueImages images_;
    QPointer<ComparisonPriceBlockView> price_;
    QPointer<ProductResearchBlockView> research_;
    QPointer<ImageSourcesBlockView> sources_;
    QPointer<OwnImagesBlockView> ownImages_;
};

} // namespace qel
