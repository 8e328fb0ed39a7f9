#include "Orrelin/PluginInspector/Catalogue/CatalogueBlocks.h"

#include "Orrelin/PluginInspector/Catalogue/ComparisonPriceBlockView.h"
#include "Orrelin/PluginInspector/Catalogue/ImageSourcesBlockView.h"
#include "Orrelin/PluginInspector/Catalogue/OwnImagesBlockView.h"
#include "Orrelin/PluginInspector/Catalogue/ProductResearchBlockView.h"

namespace qel {

CatalogueBlocks::CatalogueBlocks(Store& store, Plugin plugin, Binding<PluginDetails> draft,
                                 std::function<void()> persist, QObject* parent)
    : QObject(parent), state_(store, std::move(plugin), std::move(draft), std::move(persist)), images_(state_) {}

CatalogueBlocks::~CatalogueBlocks() {
    // The blocks draw from the state: they go first.
    delete price_.data();
    delete research_.data();
    delete sources_.data();
    delete ownImages_.data();
}

ComparisonPriceBlockView* CatalogueBlocks::priceBlock() {
    if (!price_)
        price_ = new ComparisonPriceBlockView(state_);
    return price_;
}

ProductResearchBlockView* CatalogueBlocks::researchBlock() {
    if (!research_)
        research_ = new ProductResearchBlockView(state_, images_);
    return research_;
}

ImageSourcesBlockView* CatalogueBlocks::sourcesBlock() {
    if (!sources_)
        sources_ = new ImageSourcesBlockView(state_);
    return sources_;
}

OwnImagesBlockView* CatalogueBlocks::ownImagesBlock() {
    if (!ownImages_)
        ownImages_ = new OwnImagesBlockView(state_, images_);
    return ownImages_;
}

} // namespace qel
