#pragma once
// The block "Notizen & Organisation": working notes with their save state, tags, the category
// assignment the search uses, and the maker, update and licence fields. Every edit goes into the
// inspector's draft; only the iLok button reaches outside it.

#include "Orrelin/PluginInspector/NotesSaveState.h"

#include <optional>
#include <string>
#include <vector>

namespace qel {

class PluginInspector;
class Store;

struct LinksBlock {
    static constexpr const char* notesTitle = "Deine Arbeitsnotizen";
    static constexpr const char* notesSymbol = "square.and.pencil";
    static constexpr const char* notesAccessibilityLabel = "Arbeitsnotizen";
    static constexpr const char* notesHint =
        "Automatisch lokal gespeichert. Vertrauliche Daten gehören in den Tresor.";
    static constexpr const char* tagsTitle = "Tags mit Komma trennen";
    static constexpr const char* tagsPlaceholder = "Vocals, Mixbus, Favorit";
    static constexpr const char* categoriesTitle = "Kategorien bearbeiten";
    static constexpr const char* categoriesHint =
        "Bei mehreren Kategorien findet die Suche nur Plugins, die zu allen passen.";
    static constexpr const char* automaticTitle = "Automatisch zuordnen";
    static constexpr const char* linksTitle = "Hersteller, Updates und Lizenzreferenz";
    static constexpr const char* websiteTitle = "Produktseite";
    static constexpr const char* updateTitle = "Updates & Downloads";
    static constexpr const char* urlPlaceholder = "https://…";
    static constexpr const char* licenseTitle = "Lizenzreferenz";
    static constexpr const char* licensePlaceholder = "iLok- oder Bestellreferenz, kein Passwort";
    static constexpr const char* websiteLinkTitle = "Produktseite öffnen";
    static constexpr const char* updateLinkTitle = "Updateseite öffnen";
    static constexpr const char* iLokTitle = "iLok License Manager öffnen";

    struct CategoryCell {
        std::string name;  // the stored name
        std::string title; // accessibility label
        bool active = false;
        std::string accessibilityValue; // "Zugeordnet" or "Nicht zugeordnet"
        bool operator==(const CategoryCell&) const = default;
    };
    std::vector<CategoryCell> categories; // every category, in category order

    bool ownAssignment = false;
    std::string assignmentText; // "Eigene Zuordnung" or "Automatische Zuordnung"
    bool offersAutomatic = false;

    std::optional<std::string> websiteLink; // the public address, when the field holds one
    std::optional<std::string> updateLink;

    NotesSaveState notes;

    static LinksBlock of(const PluginInspector& inspector);

    // A click on a category cell: the effective list with that one change becomes the own list.
    static void toggleCategory(PluginInspector& inspector, const std::string& name);
    // Back to the automatic assignment.
    static void assignAutomatically(PluginInspector& inspector);
    static void setNotes(PluginInspector& inspector, const std::string& notes);
    static void setWebsite(PluginInspector& inspector, const std::string& website);
    static void setUpdateURL(PluginInspector& inspector, const std::string& updateURL);
    static void setLicenseReference(PluginInspector& inspector, const std::string& reference);
};

} // namespace qel
