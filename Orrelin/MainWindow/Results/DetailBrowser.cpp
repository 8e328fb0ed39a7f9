#include "Orrelin/MainWindow/Results/DetailBrowser.h"

#include "Orrelin/MainWindow/Content/ContentViewState.h"
#include "Orrelin/Store/Store.h"

namespace qel {

std::optional<Plugin> DetailBrowser::plugin() const {
    if (!state_.selected)
        return std::nullopt;
    for (const Plugin& plugin : store_.document().library().plugins)
        if (plugin.id == *state_.selected)
            return plugin;
    return std::nullopt;
}

std::optional<PluginInspectorInputs> DetailBrowser::inputs(double height) const {
    auto shown = plugin();
    if (!shown)
        return std::nullopt;
    const std::string manufacturer = shown->manufacturer;
    auto inputs = PluginInspectorInputs::fromDetailBrowser(std::move(*shown), height, state_.detailTab);
    inputs.browseManufacturer = [browse = actions_.browseManufacturer, manufacturer] {
        if (browse)
            browse(manufacturer);
    };
    inputs.browseCategory = [browse = actions_.browseCategory](const std::string& category) {
        if (browse)
            browse(category);
    };
    inputs.retakeArtwork = [retake = actions_.retakeArtwork](ScanMode mode,
                                                             const std::vector<std::string>& ids) {
        if (retake)
            retake(mode, ids);
    };
    return inputs;
}

} // namespace qel
