#pragma once
// What the detail browser shows: the inspector of the selected plug-in, with its inputs for the
// height of the detail area, or the placeholder when no active plug-in is selected.

#include "Orrelin/PluginInspector/PluginInspector.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qel {

struct ContentViewState;

// The window's actions the inspector calls.
struct DetailBrowserActions {
    std::function<void(const std::string& manufacturer)> browseManufacturer;
    std::function<void(const std::string& category)> browseCategory;
    std::function<void(ScanMode mode, const std::vector<std::string>& ids)> retakeArtwork;
};

class DetailBrowser {
public:
    static inline const QString placeholderTitle = QStringLiteral("Plugin auswählen");
    static inline const std::string placeholderSymbol = "slider.horizontal.3";

    DetailBrowser(const ContentViewState& state, Store& store, DetailBrowserActions actions)
        : state_(state), store_(store), actions_(std::move(actions)) {}

    // The first library plug-in with the selected id; none shows the placeholder.
    std::optional<Plugin> plugin() const;
    // The inspector's inputs for a detail area `height` points high; none for the placeholder.
    // Their identity is the plug-in id followed by the requested tab.
    std::optional<PluginInspectorInputs> inputs(double height) const;

private:
    const ContentViewState& state_;
    Store& store_;
    DetailBrowserActions actions_;
};

} // namespace qel
