#include "Orrelin/MainWindow/Panels/ArtworkSourcesActions.h"

namespace qel {

void ArtworkSourcesActions::openPlugin(ContentViewState& state, const Plugin& plugin,
                                       const std::function<void(const Plugin&, int tab)>& open) {
    state.section = "all";
    if (open)
        open(plugin, 1);
}

// The one way to capture the plug-ins found without a picture: the library's menu, the main
// window and the image-sources panel all ask it.
void ArtworkSourcesActions::retryMissing(ContentViewState& state, const std::vector<std::string>& ids) {
    if (ids.empty())
        return;
    ScanOptions options(ScanMode::plugins);
    options.licenseInteraction = LicenseInteraction::wait;
    options.replaceWebArtwork = false;
    options.deferredOnly = false;
    options.pluginIDs = ids;
    options.compatibleDAWsOnly = std::nullopt;
    options.retakeExistingArtwork = std::nullopt;
    ScanPresentation presentation;
    presentation.options = std::move(options);
    presentation.selectionIDs = ids;
    presentation.fixedSelection = true;
    state.scanPresentation = std::move(presentation);
}

} // namespace qel
