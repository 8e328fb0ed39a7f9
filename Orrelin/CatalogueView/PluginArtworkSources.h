#pragma once
// The curated image sources of one plug-in: a row per source (its kind's symbol, the title as a
// link, the kind, the note, the host line), then the prepared web searches and the usage note.
// Sent only when the user opens a link. Its rows carry the roles the sources browser colours by.

#include "PluginCore/Artwork/ArtworkSource.h"
#include "PluginCore/Model/Plugin.h"

#include <QString>
#include <QWidget>
#include <string>

namespace qel {

class PluginArtworkSources : public QWidget {
    Q_OBJECT
public:
    // `website` is the product page the user assigned, possibly empty.
    PluginArtworkSources(const Plugin& plugin, const std::string& website, QWidget* parent = nullptr);

    static QWidget* sourceRow(const ArtworkSource& source, QWidget* parent);
    // The row's symbol: "magnifyingglass" for searches, "photo.on.rectangle.angled" for press
    // pages, "link" otherwise.
    static std::string icon(ArtworkSourceKind kind);
    // The host, then " · Seite geprüft <date>" or " · Zuordnung prüfen".
    static QString hostLine(const ArtworkSource& source);

    // The role properties of the rows' parts.
    static constexpr const char* mutedRole = "sourcesMuted";
    static constexpr const char* accentRole = "sourcesAccent";
    static constexpr const char* iconRole = "sourcesIcon";
    // Colours the parts of `view` marked with these roles in the view's scheme: symbols and
    // accent parts in the accent, muted texts muted, the other labels in the primary text colour.
    static void recolorMarked(QWidget& view);

protected:
    bool event(QEvent* event) override;

private:
    void restyle();
};

} // namespace qel
