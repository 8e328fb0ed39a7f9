#pragma once
// The inspector's top block for one plug-in: the heading (name, maker, rating) with the primary
// actions, categories, formats and sub-types, the management row (placement, reveal, insert
// feedback, Pro Tools slot menu, "Plugin verwalten"), the verified function profile, the maker's
// description and the product or price line. All derived from the inspector and the store; the
// actions write straight into the store, never into the draft.

#include "PluginCore/Insert/ProToolsInsertSlot.h"
#include "PluginCore/Model/PluginSubtype.h"

#include <optional>
#include <string>
#include <vector>

namespace qel {

class PluginInspector;
class Store;
struct Plugin;

// The plug-in's name, the maker link and the stars.
struct InspectorHeading {
    std::string name;
    std::string manufacturer; // the maker's display name
    std::optional<int> rating;
    bool ratingEditable = false; // not while the library may not be saved

    static InspectorHeading of(Store& store, const Plugin& plugin);
    // The stored rating n is cleared; any other is set, clamped to 1 to 5.
    static void setRating(Store& store, const Plugin& plugin, int n);

    bool operator==(const InspectorHeading&) const = default;
};

// Inserts into a chosen insert slot of the running Pro Tools; absent while Pro Tools cannot take
// the plug-in.
struct ProToolsSlotMenu {
    static constexpr const char* title = "Pro Tools · Insert wählen";
    bool enabled = false; // not while a scan-like job or an insert runs
    struct Item {
        ProToolsInsertSlot slot;
        std::string title; // "Insert A" …
        bool operator==(const Item&) const = default;
    };
    std::vector<Item> items;

    static std::optional<ProToolsSlotMenu> of(Store& store, const Plugin& plugin,
                                              const std::vector<std::string>& categories);
    static void choose(Store& store, const Plugin& plugin, const std::vector<std::string>& categories,
                       ProToolsInsertSlot slot);

    bool operator==(const ProToolsSlotMenu&) const = default;
};

// The menu "Plugin verwalten".
struct PluginManageMenu {
    static constexpr const char* title = "Plugin verwalten";
    static constexpr const char* hideTitle = "In der Bibliothek ausblenden";
    static constexpr const char* placementLabel = "Plugin-Datei deaktivieren";
    static constexpr const char* refreshTitle = "Bilder aktualisieren";
    static constexpr const char* retakePluginsTitle = "Bild neu aufnehmen (AU/VST3) …";
    static constexpr const char* retakeAAXTitle = "Bild neu aufnehmen (Pro Tools) …";
    static constexpr const char* makerImagesTitle = "Herstellerbilder neu laden";
    static constexpr const char* captureTitle = "AU-Interface aufnehmen …";

    bool refreshEnabled = false;
    bool retakePlugins = false;  // an AU or VST3 plug-in that is neither a system component nor a shell
    bool retakeAAX = false;      // an AAX plug-in that is an audio effect
    bool captureAU = false;      // an Audio Unit: its interface can be captured singly
    bool captureEnabled = false; // no capture or batch runs

    static PluginManageMenu of(Store& store, const Plugin& plugin,
                               const std::vector<std::string>& categories);
    // Sets the stored visibility to hidden.
    static void hideInLibrary(Store& store, const Plugin& plugin);
    // The store's web lookup of this plug-in alone, saving its pictures, without prices.
    static void reloadMakerImages(Store& store, const Plugin& plugin);

    bool operator==(const PluginManageMenu&) const = default;
};

struct InspectorHeader {
    InspectorHeading heading;
    bool allowsInsertion = false; // the primary actions' insert button
    bool favorite = false;

    std::vector<std::string> categories;
    std::vector<std::string> formats; // "AU", "VST", … in format order
    std::vector<PluginSubtype> subtypes;

    enum class Management { activate, reveal, active };
    Management management = Management::active;
    // For a hidden plug-in: "Einblenden", or "Hersteller einblenden" when its maker is hidden.
    std::string revealTitle;
    bool revealsManufacturer = false;
    // The label of the placement menu in the first two cases: "Aktivieren" or "Deaktivieren".
    std::string placementLabel;
    std::optional<ProToolsSlotMenu> slotMenu;
    std::optional<PluginManageMenu> manageMenu;

    struct Link {
        std::string title;
        std::string url;
        bool operator==(const Link&) const = default;
    };
    struct Profile {
        std::string text;
        Link link; // "Signalweg bei McDSP ansehen"
        bool operator==(const Profile&) const = default;
    };
    std::optional<Profile> profile;

    enum class Description { summary, loading, makerLink, none };
    Description description = Description::none;
    std::string summary;
    std::optional<Link> summaryLink; // "Beschreibung vom Hersteller"
    std::optional<Link> makerLink;   // "Beim Hersteller ansehen"
    static constexpr const char* loadingText = "Herstellerbeschreibung wird geladen …";

    enum class PriceLine { partOf, free, quote, collection, none };
    PriceLine priceLine = PriceLine::none;
    std::string priceText;         // "Teil von X", "Kostenlos" or the amount
    std::string priceDetail;       // "Öffentlicher Preis · 12. März 2024"
    std::optional<Link> priceLink; // "Beim Hersteller bestätigt", or the collection's "Teil von X"

    static InspectorHeader of(Store& store, const PluginInspector& inspector);

    // The primary actions and the reveal button.
    static void toggleFavorite(Store& store, const Plugin& plugin);
    static void reveal(Store& store, const Plugin& plugin);

    // Equal headers show the same; the view keeps its widgets then.
    bool operator==(const InspectorHeader&) const = default;
};

} // namespace qel
