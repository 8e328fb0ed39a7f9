#include "Orrelin/CatalogueView/ImageSourcesBlockView.h"

#include "Orrelin/CatalogueView/CatalogueState.h"
#include "Orrelin/CatalogueView/PluginArtworkSources.h"

#include <QVBoxLayout>

namespace qel {

ImageSourcesBlockView::ImageSourcesBlockView(CatalogueState& state, QWidget* parent)
    : QWidget(parent), state_(state), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(&state_, &CatalogueState::changed, this, [this] { refresh(); });
    refresh();
}

void ImageSourcesBlockView::refresh() {
    const std::string website = state_.draft().website;
    if (shownWebsite_ == website)
        return;
    shownWebsite_ = website;
    delete sources_;
    sources_ = new PluginArtworkSources(state_.plugin(), website, this);
    layout_->addWidget(sources_);
}

} // namespace qel
