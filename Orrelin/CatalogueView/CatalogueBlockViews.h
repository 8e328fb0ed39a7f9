#pragma once
// The value section's comparison price, research and picture blocks as the section makes them:
// each factory builds its block over the section's model. The research and the own-pictures block
// share one picture download (its busy state marks every candidate card), kept beside the model.

#include "Orrelin/CatalogueView/CatalogueBlocks.h"
#include "Platform/SystemAppearance.h"

#include <functional>
#include <string>

namespace qel {

class CatalogueImages;
class CatalogueViewModel;

struct CatalogueBlockViews {
    CatalogueBlockViews() = delete;

    // `appearance` lets the enlarged preview follow the appearance setting; `openAddress` opens web
    // addresses (unset: the desktop's handler).
    static CatalogueBlocks factories(platform::SystemAppearance* appearance,
                                     std::function<void(const std::string& url)> openAddress = {});

    // The section's picture operations, made on first use and living as long as its model.
    static CatalogueImages& images(CatalogueViewModel& model);
};

} // namespace qel
