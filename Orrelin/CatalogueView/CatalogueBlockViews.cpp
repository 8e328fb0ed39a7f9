#include "Orrelin/CatalogueView/CatalogueBlockViews.h"

#include "Orrelin/CatalogueView/CatalogueImages.h"
#include "Orrelin/CatalogueView/CatalogueState.h"
#include "Orrelin/CatalogueView/CatalogueViewModel.h"
#include "Orrelin/CatalogueView/ComparisonPriceBlockView.h"
#include "Orrelin/CatalogueView/ImageSourcesBlockView.h"
#include "Orrelin/CatalogueView/OwnImagesBlockView.h"
#include "Orrelin/CatalogueView/ProductResearchBlockView.h"

namespace qel {

CatalogueImages& CatalogueBlockViews::images(CatalogueViewModel& model) {
    CatalogueState& state = CatalogueState::of(model);
    if (auto* images = state.findChild<CatalogueImages*>(QString(), Qt::FindDirectChildrenOnly))
        return *images;
    return *new CatalogueImages(state, &state);
}

CatalogueBlocks CatalogueBlockViews::factories(platform::SystemAppearance* appearance,
                                               std::function<void(const std::string& url)> openAddress) {
    const auto state = [appearance, openAddress](CatalogueViewModel& model) -> CatalogueState& {
        CatalogueState& shared = CatalogueState::of(model);
        shared.appearance = appearance;
        shared.openAddress = openAddress;
        return shared;
    };
    CatalogueBlocks blocks;
    blocks.price = [state](CatalogueViewModel& model) -> QWidget* {
        return new ComparisonPriceBlockView(state(model));
    };
    blocks.research = [state](CatalogueViewModel& model) -> QWidget* {
        return new ProductResearchBlockView(state(model), images(model));
    };
    blocks.imageSources = [state](CatalogueViewModel& model) -> QWidget* {
        return new ImageSourcesBlockView(state(model));
    };
    blocks.ownImages = [state](CatalogueViewModel& model) -> QWidget* {
        return new OwnImagesBlockView(state(model), images(model));
    };
    return blocks;
}

} // namespace qel
