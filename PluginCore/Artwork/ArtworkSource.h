#pragma once
// One place where an official picture of a plug-in can be found: a press area, a product page, a
// manual, a shop gallery or a prepared web search, with a German note on how to use it.

#include "PluginCore/Support/URL.h"

#include <optional>
#include <string>
#include <string_view>

namespace qel {

enum class ArtworkSourceKind { press, product, shop, documentation, editorial, contact, search };

inline constexpr ArtworkSourceKind allArtworkSourceKinds[] = {
    ArtworkSourceKind::press,         ArtworkSourceKind::product,   ArtworkSourceKind::shop,
    ArtworkSourceKind::documentation, ArtworkSourceKind::editorial, ArtworkSourceKind::contact,
    ArtworkSourceKind::search};

// "press", "product", …, as stored.
std::string_view rawValue(ArtworkSourceKind kind);
// "Pressebilder", "Herstellerseite", "Shop-Galerie", "Handbuch", "Blog / Archiv", "Pressekontakt",
// "Gezielte Suche".
std::string_view title(ArtworkSourceKind kind);

struct ArtworkSource {
    std::string title;
    URL url; // identifies the source
    ArtworkSourceKind kind = ArtworkSourceKind::product;
    std::string note;
    std::optional<std::string> checkedOn; // the day the entry was checked; absent for the user's own

    bool operator==(const ArtworkSource& other) const {
        return title == other.title && url.text == other.url.text && kind == other.kind &&
               note == other.note && checkedOn == other.checkedOn;
    }
};

} // namespace qel
