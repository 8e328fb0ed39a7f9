#include "PluginCore/Artwork/ArtworkSource.h"

namespace qel {

std::string_view rawValue(ArtworkSourceKind kind) {
    switch (kind) {
    case ArtworkSourceKind::press:
        return "press";
    case ArtworkSourceKind::product:
        return "product";
    case ArtworkSourceKind::shop:
        return "shop";
    case ArtworkSourceKind::documentation:
        return "documentation";
    case ArtworkSourceKind::editorial:
        return "editorial";
    case ArtworkSourceKind::contact:
        return "contact";
    case ArtworkSourceKind::search:
        return "search";
    }
    return "product";
}

std::string_view title(ArtworkSourceKind kind) {
    switch (kind) {
    case ArtworkSourceKind::press:
        return "Pressebilder";
    case ArtworkSourceKind::product:
        return "Herstellerseite";
    case ArtworkSourceKind::shop:
        return "Shop-Galerie";
    case ArtworkSourceKind::documentation:
        return "Handbuch";
    case ArtworkSourceKind::editorial:
        return "Blog / Archiv";
    case ArtworkSourceKind::contact:
        return "Pressekontakt";
    case ArtworkSourceKind::search:
        return "Gezielte Suche";
    }
    return "Herstellerseite";
}

} // namespace qel
