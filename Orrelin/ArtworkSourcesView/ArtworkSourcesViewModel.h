#pragma once
// The image source browser's logic: which plug-ins it lists (active, no system components, by
// default only those without picture, searched by name and maker, sorted by maker and product),
// which one the detail pane shows, when "Fehlende Interfaces aufnehmen …" is enabled and which
// plug-ins it hands on. It writes nothing; UI thread.

#include "PluginCore/Artwork/ArtworkSource.h"
#include "PluginCore/Model/Plugin.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class Store;

class ArtworkSourcesViewModel {
public:
    struct Actions {
        std::function<void(const Plugin& plugin)> openPlugin;
        std::function<void(const std::vector<std::string>& pluginIDs)> retryMissing;
    };

    ArtworkSourcesViewModel(Store& store, Actions actions);

    QString query;
    bool onlyMissing = true;
    std::optional<std::string> selectedID;

    // Memoised in the store's derived results under "artworkSources:<onlyMissing>:<query>".
    std::shared_ptr<const std::vector<Plugin>> plugins() const;
    std::string memoKey() const;
    // The plug-in of `selectedID` when listed, else the first listed; none for an empty list.
    std::optional<Plugin> selected() const;
    // Off while the store is busy, and when every listed plug-in has a picture.
    bool canRetryMissing() const;
    // Hands the listed plug-ins without a displayed picture to the main window, possibly none.
    void retryMissing();
    void importImage();

    // The maker's display name from the store's catalogue.
    QString makerName(const Plugin& plugin) const;
    std::string website(const Plugin& plugin) const;

    // The row's icon: "magnifyingglass" for searches, "photo.on.rectangle.angled" for press pages,
    // "link" otherwise.
    static std::string icon(ArtworkSourceKind kind);
    // The host, then " · Seite geprüft <date>" or " · Zuordnung prüfen".
    static QString hostLine(const ArtworkSource& source);

private:
    bool hasArtwork(const Plugin& plugin) const;

    Store& store_;
    Actions actions_;
};

} // namespace qel
