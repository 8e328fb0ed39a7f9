#include "Orrelin/MainWindow/Panels/ManagedLibrary.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "PluginCore/Model/Library.h"

#include <algorithm>

namespace qel {

std::vector<Plugin> ManagedLibrary::items(ManagedPluginKind kind, const Library& library, bool showSystem) {
    if (kind == ManagedPluginKind::disabled)
        return library.disabledPlugins.value_or(std::vector<Plugin>{});
    std::vector<Plugin> hidden;
    for (const Plugin& plugin : library.plugins)
        if (library.isHiddenInBrowser(plugin, showSystem))
            hidden.push_back(plugin);
    return hidden;
}

std::optional<Plugin> ManagedLibrary::shown(const std::vector<Plugin>& items,
                                            const std::optional<std::string>& selection) {
    if (!selection)
        return std::nullopt;
    auto found = std::find_if(items.begin(), items.end(),
                              [&](const Plugin& plugin) { return plugin.id == *selection; });
    if (found == items.end())
        return std::nullopt;
    return *found;
}

QString ManagedLibrary::backTitle(ManagedPluginKind kind) {
    return localized(kind == ManagedPluginKind::disabled ? QStringLiteral("Deaktivierte Plugins")
                                                         : QStringLiteral("Ausgeblendete Plugins"));
}

ManagedLibrary::ManagedLibrary(Store& store, ManagedPluginKind kind,
                               Binding<std::optional<std::string>> selection,
                               std::function<bool()> showSystem, ManagedLibraryActions actions)
    : store_(store), kind_(kind), selection_(std::move(selection)), showSystem_(std::move(showSystem)),
      actions_(std::move(actions)) {}

std::vector<Plugin> ManagedLibrary::items() const {
    return items(kind_, store_.document().library(), showSystem_ ? showSystem_() : false);
}

std::optional<Plugin> ManagedLibrary::shown() const {
    return shown(items(), selection_.get());
}

PluginInspectorInputs ManagedLibrary::inspectorInputs(const Plugin& plugin) const {
    auto inputs = PluginInspectorInputs::fromPluginList(plugin, kind_ == ManagedPluginKind::disabled,
                                                        kind_ == ManagedPluginKind::hidden);
    const std::string manufacturer = plugin.manufacturer;
    inputs.browseManufacturer = [browse = actions_.browseManufacturer, manufacturer] {
        if (browse)
            browse(manufacturer);
    };
    inputs.browseCategory = actions_.browseCategory;
    inputs.retakeArtwork = actions_.retakeArtwork;
    return inputs;
}

} // namespace qel
