/*
 * Turns the user's steps in a slot's menu and editor into changes of the transient state and calls
 * on the deck. The state is either the object's own or the launcher's, reached through one
 * reference, so the plain setters work the same for both. Opening the bubble, starting and closing
 * the editor, and telling observers are handed to the launcher when there is one. Choosing an
 * entry runs `perform`, which may lead to `beginEditing`; `pick` then extends the chain or binds
 * the slot and ends the editing. Each path finishes by telling the observers, which read the state
 * anew.
 */
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotEditing.h"

#include "Orrelin/QuickDeck/Launcher/QuickLauncherModel.h"
#include "Orrelin/QuickDeck/QuickDeck.h"
#include "Orrelin/QuickDeck/QuickSearch/QuickDeckViewModel.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Support/Text.h"

namespace qel {

namespace {

// The deck's chains and bindings are keyed by the slot number as text, so slot 3 is looked up as
// "3".
std::string slotText(int slot) {
    return std::to_string(slot);
}

} // namespace

QuickSlotEditing::QuickSlotEditing(Store& store, QuickDeck& deck)
    : store_(store), deck_(deck), state_(own_) {}

// The state is the launcher's by reference, so the launcher must outlive this object.
QuickSlotEditing::QuickSlotEditing(QuickLauncherModel& launcher)
    : store_(launcher.store()), deck_(launcher.deck()), launcher_(&launcher), state_(launcher.state()) {}

// With a launcher the id comes from it and is valid only there, which is why `unobserve` makes the
// same choice. Own ids start at 1.
std::size_t QuickSlotEditing::observe(std::function<void()> observer) {
    if (launcher_)
        return launcher_->observe(std::move(observer));
    observers_.emplace(++nextObserver_, std::move(observer));
    return nextObserver_;
}

void QuickSlotEditing::unobserve(std::size_t id) {
    if (launcher_)
        launcher_->unobserve(id);
    else
        observers_.erase(id);
}

void QuickSlotEditing::changed() const {
    if (launcher_) {
        launcher_->changed();
        return;
    }
    // An observer may leave, or another come, while they are told.
    std::vector<std::size_t> ids;
    // Works from a snapshot of the ids and looks each one up again. If observer 1 of 1, 2 and 3
    // removes 2, then 2 is skipped and 3 is still called; one added meanwhile waits for the next
    // change.
    for (const auto& [id, observer] : observers_)
        ids.push_back(id);
    for (const std::size_t id : ids)
        if (const auto found = observers_.find(id); found != observers_.end()) {
            // The copy keeps the function alive while it runs, even if it removes itself from the
            // map.
            const auto observer = found->second;
            observer();
        }
}

void QuickSlotEditing::setOptionsSlot(std::optional<int> slot) {
    if (launcher_) {
        launcher_->setOptionsSlot(slot);
        return;
    }
    if (state_.optionsSlot == slot)
        return;
    state_.optionsSlot = slot;
    // The launcher's keys work only with no bubble open, no slot in editing and no target being
    // chosen, so closing the bubble during editing leaves them off.
    deck_.setAcceptsLauncherKeys(!state_.optionsSlot && !state_.editingSlot && !state_.choosingTarget);
    changed();
}

void QuickSlotEditing::setEditingChain(bool chain) {
    if (state_.editingChain == chain)
        return;
    state_.editingChain = chain;
    changed();
}

void QuickSlotEditing::setChainName(std::string name) {
    if (state_.chainName == name)
        return;
    state_.chainName = std::move(name);
    changed();
}

// Setting an equal value tells nobody. This ends the loop in which typing changes the query,
// observers refresh the view and the view compares its field with the query.
void QuickSlotEditing::setQuery(std::string query) {
    if (state_.query == query)
        return;
    state_.query = std::move(query);
    changed();
}

void QuickSlotEditing::setFeedback(std::string feedback) {
    if (state_.feedback == feedback)
        return;
    state_.feedback = std::move(feedback);
    changed();
}

void QuickSlotEditing::setShowChainHosts(bool show) {
    if (state_.showChainHosts == show)
        return;
    state_.showChainHosts = show;
    changed();
}

void QuickSlotEditing::setSearchFocused(bool focused) {
    if (state_.searchFocused == focused)
        return;
    state_.searchFocused = focused;
    changed();
}

// A slot without binding or chain gets only the last entry, the one to create a chain. A binding
// for which the deck returns no plug-in can still be changed and freed, but has no widening or Pro
// Tools entry.
std::vector<QuickSlotEditing::SlotAction> QuickSlotEditing::slotActions(int slot) const {
    using Kind = SlotAction::Kind;
    std::vector<SlotAction> actions;
    const bool bound = deck_.hasBinding(slot);
    const bool chain = deck_.chains().count(slotText(slot)) > 0;
    const auto plugin = bound ? deck_.plugin(slot) : std::nullopt;
    if (plugin)
        actions.push_back(
            {Kind::widening, "Auf Mono als Mono → Stereo", true, deck_.wideningSlots().count(slot) > 0});
    if (plugin && deck_.panelTarget() == DAWTarget::proTools)
        actions.push_back({Kind::proToolsVariant, "Pro-Tools-Kanalvariante wählen …"});
    if (bound) {
        actions.push_back({Kind::edit, chain ? "Plugin-Kette bearbeiten …" : "Plugin ändern …"});
        actions.push_back({Kind::free, "Platz freigeben"});
    }
    actions.push_back({Kind::switchKind, chain ? "Einzelnes Plugin wählen …" : "Plugin-Kette erstellen …"});
    return actions;
}

void QuickSlotEditing::perform(int slot, SlotAction::Kind kind, bool on) {
    using Kind = SlotAction::Kind;
    // The switch returns early, so the bubble stays open and shows its new state; the other
    // entries close it first.
    if (kind == Kind::widening) {
        deck_.setWidening(on, slot);
        changed();
        return;
    }
    const bool chain = deck_.chains().count(slotText(slot)) > 0;
    setOptionsSlot(std::nullopt);
    switch (kind) {
    case Kind::proToolsVariant:
        // Not automatic: the user picks the variant and position in the picker.
        if (const auto plugin = deck_.plugin(slot))
            deck_.insertFromQuickAction(*plugin, DAWTarget::proTools, true, false, slot, std::nullopt,
                                        std::nullopt, false, nullptr);
        break;
    case Kind::edit:
        beginEditing(slot, std::nullopt);
        break;
    case Kind::free:
        deck_.setBinding(std::nullopt, slot);
        setFeedback("Platz " + slotText(slot) + " ist frei.");
        break;
    case Kind::switchKind:
        beginEditing(slot, !chain);
        break;
    // Already handled above; the case only keeps the switch complete.
    case Kind::widening:
        break;
    }
}

// Fills the state directly and tells the observers once at the end, so they never see a
// half-loaded slot.
void QuickSlotEditing::beginEditing(int slot, std::optional<bool> asChain) {
    if (launcher_) {
        launcher_->beginEditing(slot, asChain);
        return;
    }
    state_.query.clear();
    state_.feedback.clear();
    deck_.setMessage("");
    deck_.setAcceptsLauncherKeys(false);
    // A copy of the chains keeps `found` valid for the rest of the method.
    const auto chains = deck_.chains();
    const auto found = chains.find(slotText(slot));
    state_.editingChain = asChain ? *asChain : found != chains.end();
    // The stored chain is loaded even when `asChain` asks for a single plug-in, so switching the
    // editor to chain mode shows it. A slot bound to one plug-in starts its chain with that
    // plug-in and an empty name.
    if (found != chains.end()) {
        state_.chainName = found->second.name;
        state_.chainIDs = found->second.pluginIDs;
    } else {
        state_.chainName.clear();
        state_.chainIDs.clear();
        if (const auto bound = deck_.bindings().find(slotText(slot)); bound != deck_.bindings().end())
            state_.chainIDs.push_back(bound->second);
    }
    state_.editingSlot = slot;
    changed();
}

// The chain's name, effects and query stay in the state; `beginEditing` overwrites them for the
// next slot.
void QuickSlotEditing::closeEditor() {
    if (launcher_) {
        launcher_->closeEditor();
        return;
    }
    state_.showChainHosts = false;
    state_.editingSlot.reset();
    deck_.setAcceptsLauncherKeys(true);
    changed();
}

std::string QuickSlotEditing::displayName(const Plugin& plugin) {
    return QuickDeckViewModel::displayName(plugin);
}

std::string QuickSlotEditing::hint(int slot) const {
    return deck_.hasBinding(slot) ? "Wähle ein Plugin, um die bisherige Belegung zu ersetzen."
                                  : "Ein Klick auf ein Plugin belegt diesen Platz.";
}

std::string QuickSlotEditing::emptySubtitle() const {
    return state_.editingChain ? "Für Ketten sind nur kompatible Audioeffekte verfügbar."
                               : "Versuche einen kürzeren Namen oder den Hersteller.";
}

// With nine effects a tenth can still be added; at ten the rows are disabled. Single mode has no
// such limit.
bool QuickSlotEditing::rowsEnabled() const {
    return !state_.editingChain || state_.chainIDs.size() < maxChainEffects;
}

std::string QuickSlotEditing::rowLabel(const Plugin& plugin) const {
    return state_.editingChain ? displayName(plugin) + " zur Kette hinzufügen" : displayName(plugin);
}

// In chain mode the id is only appended to the state, without a check for duplicates, so the same
// effect can stand in a chain twice. In single mode the deck is changed at once.
void QuickSlotEditing::pick(const Plugin& plugin) {
    if (!state_.editingSlot || !rowsEnabled())
        return;
    if (state_.editingChain) {
        state_.chainIDs.push_back(plugin.id);
        changed();
        return;
    }
    const int slot = *state_.editingSlot;
    deck_.setBinding(plugin.id, slot);
    // Written directly instead of through `setFeedback`, so that feedback and closing reach the
    // observers as one change. The plug-in is still read here, so the caller's reference must
    // survive `setBinding`.
    state_.feedback = "Platz " + slotText(slot) + " · " + displayName(plugin);
    state_.showChainHosts = false;
    state_.editingSlot.reset();
    deck_.setAcceptsLauncherKeys(true);
    changed();
}

} // namespace qel
