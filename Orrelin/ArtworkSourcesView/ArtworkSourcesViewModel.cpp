#include "Orrelin/ArtworkSourcesView/ArtworkSourcesViewModel.h"

#include "Orrelin/CatalogueView/PluginArtworkSources.h"
#include "Orrelin/MainWindow/Content/DerivedResults.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>

namespace qel {

namespace {

constexpr int retryPixelSize = 1600;

} // namespace

ArtworkSourcesViewModel::ArtworkSourcesViewModel(Store& store, Actions actions)
    : store_(store), actions_(std::move(actions)) {}

std::string ArtworkSourcesViewModel::memoKey() const {
    return std::string("artworkSources:") + (onlyMissing ? "true" : "false") + ":" + query.toStdString();
}

bool ArtworkSourcesViewModel::hasArtwork(const Plugin& plugin) const {
    return store_.images().hasArtwork(store_.document().details(plugin.id));
}

std::shared_ptr<const std::vector<Plugin>> ArtworkSourcesViewModel::plugins() const {
    return derived<std::vector<Plugin>>(store_, memoKey(), [this] {
        const Library& library = store_.document().library();
        std::vector<Plugin> listed;
        for (const Plugin& plugin : library.plugins) {
            if (library.visibility(plugin) != LibraryVisibility::active || plugin.isSystemComponent())
                continue;
            if (onlyMissing && hasArtwork(plugin))
                continue;
            // Name, a space and the stored maker, as typed: neither trimmed nor split.
            if (!query.isEmpty() && !QString::fromStdString(plugin.name + " " + plugin.manufacturer)
                                         .contains(query, Qt::CaseInsensitive))
                continue;
            listed.push_back(plugin);
        }
        // Maker and product joined without a separator, in the Finder's order.
        std::stable_sort(listed.begin(), listed.end(), [](const Plugin& a, const Plugin& b) {
            return text::finderLess(a.manufacturer + a.name, b.manufacturer + b.name);
        });
        return listed;
    });
}

std::optional<Plugin> ArtworkSourcesViewModel::selected() const {
    const auto listed = plugins();
    if (listed->empty())
        return std::nullopt;
    if (selectedID)
        for (const Plugin& plugin : *listed)
            if (plugin.id == *selectedID)
                return plugin;
    return listed->front();
}

bool ArtworkSourcesViewModel::canRetryMissing() const {
    if (store_.scanBusy())
        return false;
    const auto listed = plugins();
    return std::any_of(listed->begin(), listed->end(), [this](const Plugin& p) { return !hasArtwork(p); });
}

void ArtworkSourcesViewModel::retryMissing() {
    const auto listed = plugins();
    std::vector<std::string> ids;
    for (const Plugin& plugin : *listed)
        if (store_.images().displayedArtwork(store_.document().details(plugin.id), retryPixelSize).isNull())
            ids.push_back(plugin.id);
    if (actions_.retryMissing)
        actions_.retryMissing(ids);
}

void ArtworkSourcesViewModel::importImage() {
    if (const auto plugin = selected(); plugin && actions_.openPlugin)
        actions_.openPlugin(*plugin);
}

QString ArtworkSourcesViewModel::makerName(const Plugin& plugin) const {
    const auto& aliases = store_.document().library().manufacturerAliases;
    return QString::fromStdString(store_.queries().manufacturerCatalog().name(
        plugin.manufacturer, aliases.value_or(ManufacturerAliases{})));
}

std::string ArtworkSourcesViewModel::website(const Plugin& plugin) const {
    return store_.website(plugin);
}

std::string ArtworkSourcesViewModel::icon(ArtworkSourceKind kind) {
    return PluginArtworkSources::icon(kind);
}

QString ArtworkSourcesViewModel::hostLine(const ArtworkSource& source) {
    return PluginArtworkSources::hostLine(source);
}

} // namespace qel
