#pragma once
// What the hexagon launcher shows and does, without a screen: which content covers the ring, the
// turn of the second level, the running DAWs, the texts of the tiles and of the hub, what choosing
// a slot does, the slot keys and Escape, hovering and drops, and when the panel may turn digit
// keys into slots. The launcher widget draws from it and hands it the user's input.

#include "Orrelin/QuickDeck/Launcher/QuickLauncherState.h"
#include "Platform/Geometry.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/QuickDeck/QuickDeckChain.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class DAWInsertController;
class QuickDeck;
class Store;

// One slot tile's content and texts.
struct QuickLauncherTile {
    enum class Kind { empty, plugin, chain };
    int slot = 0;
    Kind kind = Kind::empty;
    // A chain or a plug-in id, even one the library no longer has.
    bool hasBinding = false;
    std::optional<Plugin> plugin;
    std::optional<QuickDeckChain> chain;
    // The chain's effects as the library resolves them (a missing one is none).
    std::vector<std::optional<Plugin>> chainPlugins;
    // Whose picture the tile shows: the plug-in, else the chain's first effect.
    std::optional<Plugin> picturePlugin;
    // The title: the name in the primary colour (muted for "Platz belegen" and "Plugin ersetzen"),
    // then the key in the accent colour.
    std::string name;
    bool mutedName = false;
    std::string key;
    std::string help;
    std::string accessibilityLabel;
    std::string accessibilityHint;
};

class QuickLauncherModel {
public:
    // The launcher's size and the area its ring is drawn in.
    static constexpr double panelSide = 680;
    static constexpr double side = 620;

    enum class Content { ring, variantChoice, placementError, editor };

    struct Services {
        // Puts the text on the clipboard as plain text; unset, the application's clipboard.
        std::function<void(const std::string&)> copyText;
        // Opens a slot's editor; unset, `beginEditing` below.
        std::function<void(int slot, std::optional<bool> asChain)> beginEditing;
    };

    QuickLauncherModel(Store& store, QuickDeck& deck, Services services = {});

    Store& store() const { return store_; }
    QuickDeck& deck() const { return deck_; }
    DAWInsertController* insertion() const;
    const QuickLauncherState& state() const { return state_; }
    // For the editors: change the fields, then call `changed`.
    QuickLauncherState& state() { return state_; }
    void setServices(Services services) { services_ = std::move(services); }

    // Called after every change of the view state.
    void onChange(std::function<void()> observer) { onChange_ = std::move(observer); }
    // Further observers of the same changes (the slot editors and menus); by id.
    std::size_t observe(std::function<void()> observer);
    void unobserve(std::size_t id) { observers_.erase(id); }
    void changed() const;

    Content content() const;
    // Degrees, clockwise: 30 while the second level shows on the open ring.
    double tilt() const;
    // The DAWs running now, in the fixed order of the targets.
    std::vector<DAWTarget> runningTargets() const;

    // --- Slots ---
    QuickLauncherTile tile(int slot) const;
    // Clicking a tile or its slot key.
    void activate(int slot);
    // The deck's launcher keys: 1-12 choose a slot, 0 closes the innermost open element.
    void launcherKey(int key);
    // Fills the editor fields from the slot's binding and opens the editor card.
    void beginEditing(int slot, std::optional<bool> asChain);
    // "Zurück" of the editor card.
    void closeEditor();
    void setOptionsSlot(std::optional<int> slot);
    void setChoosingTarget(bool choosing);

    // The slot whose facet holds a point of the ring's area (620 × 620), on the level shown.
    std::optional<int> slotAt(platform::Point point) const;
    // The same, or none while a card covers the ring: where drops and hovering may land.
    std::optional<int> dropSlotAt(platform::Point point) const;
    std::optional<int> hoverSlotAt(std::optional<platform::Point> point) const;
    // True when the hovered slot changed.
    bool setHoveredSlot(std::optional<int> slot);
    void setDropSlot(std::optional<int> slot);
    void setFocusedSlot(std::optional<int> slot);
    // Plug-ins dropped on a slot; `replace` with the Option (here: Alt) key held.
    void drop(const std::vector<std::string>& pluginIDs, int slot, bool replace);
    void setFacetColor(int slot, std::optional<QuickTint> tint);

    // --- Hub ---
    std::string targetTitle() const;
    // A button that opens the DAW list, else a plain label.
    bool targetIsButton() const;
    void chooseTarget(DAWTarget target);
    // The feedback line: the launcher's own, else the deck's message; empty: none.
    std::string feedbackLine() const;
    struct LevelSegment {
        bool selected = false;
        // A slot of the level holds something.
        bool filled = false;
    };
    LevelSegment levelSegment(int level) const;
    void selectLevel(int level);

    // A plug-in's name as the launcher shows it: the product without its channel label.
    static std::string displayName(const Plugin& plugin);

private:
    void copy(const std::string& text) const;
    // The panel may take digit keys when nothing is open over the ring.
    void updateAcceptsKeys();

    Store& store_;
    QuickDeck& deck_;
    Services services_;
    QuickLauncherState state_;
    std::function<void()> onChange_;
    std::map<std::size_t, std::function<void()>> observers_;
    std::size_t nextObserver_ = 0;
};

} // namespace qel
