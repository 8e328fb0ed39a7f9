#pragma once
// What the launcher's slot menus and editors keep while the user changes a slot: the open option
// bubble, the slot being edited as a single plug-in or a chain, the chain's name and effects, the
// search text, the launcher's one-line feedback and the chain-host bubble. Every change of a slot
// goes through the deck; this holds only the transient editing state. UI thread only.

#include "Orrelin/QuickDeck/Launcher/QuickLauncherState.h"
#include "PluginCore/Model/Plugin.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class QuickDeck;
class QuickLauncherModel;
class Store;

class QuickSlotEditing {
public:
    static constexpr std::size_t maxChainEffects = 10;
    static constexpr std::size_t maxListed = 70;
    static constexpr std::size_t maxChainName = 80;

    // One entry of a slot's option bubble and context menu.
    struct SlotAction {
        enum class Kind { widening, proToolsVariant, edit, free, switchKind };
        Kind kind = Kind::edit;
        std::string title;
        // The widening entry is a switch; `on` is its state.
        bool toggle = false;
        bool on = false;
        bool operator==(const SlotAction&) const = default;
    };
    // One line of the chain editor's effect list.
    struct ChainRow {
        std::size_t index = 0;
        std::string name;
        bool canMoveUp = false;
        bool canMoveDown = false;
        bool operator==(const ChainRow&) const = default;
    };

    // With a state of its own, outside any launcher.
    QuickSlotEditing(Store& store, QuickDeck& deck);
    // On the launcher's state: its changes are the launcher's, and the launcher's reach these.
    explicit QuickSlotEditing(QuickLauncherModel& launcher);
    QuickSlotEditing(const QuickSlotEditing&) = delete;
    QuickSlotEditing& operator=(const QuickSlotEditing&) = delete;

    // --- The state ---
    const std::optional<int>& optionsSlot() const { return state_.optionsSlot; }
    const std::optional<int>& editingSlot() const { return state_.editingSlot; }
    bool editingChain() const { return state_.editingChain; }
    const std::string& chainName() const { return state_.chainName; }
    const std::vector<std::string>& chainIDs() const { return state_.chainIDs; }
    const std::string& query() const { return state_.query; }
    const std::string& feedback() const { return state_.feedback; }
    bool showChainHosts() const { return state_.showChainHosts; }
    bool searchFocused() const { return state_.searchFocused; }

    // Opens (a slot) or closes (none) the option bubble; the launcher's keys follow.
    void setOptionsSlot(std::optional<int> slot);
    void setEditingChain(bool chain);
    void setChainName(std::string name);
    void setQuery(std::string query);
    void setFeedback(std::string feedback);
    void setShowChainHosts(bool show);
    void setSearchFocused(bool focused);

    // --- Slot menus ---
    std::vector<SlotAction> slotActions(int slot) const;
    // The entry's action; a switch takes the state it is turned to.
    void perform(int slot, SlotAction::Kind kind, bool on = false);

    // --- The editor ---
    // `asChain` none keeps the slot's kind.
    void beginEditing(int slot, std::optional<bool> asChain);
    // "Zurück" and Escape: closes the editor without a change.
    void closeEditor();
    // The plug-ins the editor lists, at most 70.
    std::vector<Plugin> candidates() const;
    // The product of a channel variant, else the name.
    static std::string displayName(const Plugin& plugin);
    std::string hint(int slot) const;
    std::string emptyTitle() const { return "Keine passenden Plugins"; }
    std::string emptySubtitle() const;
    bool rowsEnabled() const;
    std::string rowLabel(const Plugin& plugin) const;
    // A row's click: adds to the chain, or binds the slot and closes.
    void pick(const Plugin& plugin);

    // --- The chain editor ---
    std::vector<ChainRow> chainRows() const;
    void moveUp(std::size_t index);
    void moveDown(std::size_t index);
    void remove(std::size_t index);
    // min(22 × effects, 74) points.
    int chainListHeight() const;
    std::string emptyChainLine() const;
    std::string countText() const;
    std::string countLabel() const;
    std::string saveTitle(int slot) const;
    bool canSave() const;
    void save();
    // The DAWs that take effect chains, by title, in their fixed order.
    static std::vector<std::string> chainHostTitles();

    // Observers of each change of this state, by id; the views of the launcher and its editors.
    std::size_t observe(std::function<void()> observer);
    void unobserve(std::size_t id);

private:
    void changed() const;
    std::string trimmedName() const;

    Store& store_;
    QuickDeck& deck_;
    QuickLauncherModel* launcher_ = nullptr;
    QuickLauncherState own_;
    QuickLauncherState& state_;
    std::map<std::size_t, std::function<void()>> observers_;
    std::size_t nextObserver_ = 0;
};

} // namespace qel
