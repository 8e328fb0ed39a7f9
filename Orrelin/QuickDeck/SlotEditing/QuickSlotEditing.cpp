#include "Orrelin/QuickDeck/SlotEditing/QuickSlotEditing.h"

#include "Orrelin/QuickDeck/QuickDeck.h"
#include "Orrelin/QuickDeck/QuickSearch/QuickDeckViewModel.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Support/Text.h"

namespace qel {

namespace {

std::string slotText(int slot) {
    return std::to_string(slot);
}

} // namespace

QuickSlotEditing::QuickSlotEditing(Store& store, QuickDeck& deck) : store_(store), deck_(deck) {}

std::size_t QuickSlotEditing::observe(std::function<void()> observer) {
    observers_.emplace(++nextObserver_, std::move(observer));
    return nextObserver_;
}

void QuickSlotEditing::changed() const {
    // An observer may leave, or another come, while they are told.
    std::vector<std::size_t> ids;
    for (const auto& [id, observer] : observers_)
        ids.push_back(id);
    for (const std::size_t id : ids)
        if (const auto found = observers_.find(id); found != observers_.end()) {
            const auto observer = found->second;
            observer();
        }
}

void QuickSlotEditing::keysFollowOptions() {
    const bool choosing = choosingTarget_ && choosingTarget_();
    deck_.setAcceptsLauncherKeys(!optionsSlot_ && !editingSlot_ && !choosing);
}

void QuickSlotEditing::setOptionsSlot(std::optional<int> slot) {
    if (optionsSlot_ == slot)
        return;
    optionsSlot_ = slot;
    keysFollowOptions();
    changed();
}

void QuickSlotEditing::setEditingChain(bool chain) {
    if (editingChain_ == chain)
        return;
    editingChain_ = chain;
    changed();
}

void QuickSlotEditing::setChainName(std::string name) {
    if (chainName_ == name)
        return;
    chainName_ = std::move(name);
    changed();
}

void QuickSlotEditing::setQuery(std::string query) {
    if (query_ == query)
        return;
    query_ = std::move(query);
    changed();
}

void QuickSlotEditing::setFeedback(std::string feedback) {
    if (feedback_ == feedback)
        return;
    feedback_ = std::move(feedback);
    changed();
}

void QuickSlotEditing::setShowChainHosts(bool show) {
    if (showChainHosts_ == show)
        return;
    showChainHosts_ = show;
    changed();
}

void QuickSlotEditing::setSearchFocused(bool focused) {
    if (searchFocused_ == focused)
        return;
    searchFocused_ = focused;
    changed();
}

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
    case Kind::widening:
        break;
    }
}

void QuickSlotEditing::beginEditing(int slot, std::optional<bool> asChain) {
    query_.clear();
    feedback_.clear();
    deck_.setMessage("");
    deck_.setAcceptsLauncherKeys(false);
    const auto chains = deck_.chains();
    const auto found = chains.find(slotText(slot));
    editingChain_ = asChain ? *asChain : found != chains.end();
    if (found != chains.end()) {
        chainName_ = found->second.name;
        chainIDs_ = found->second.pluginIDs;
    } else {
        chainName_.clear();
        chainIDs_.clear();
        if (const auto bound = deck_.bindings().find(slotText(slot)); bound != deck_.bindings().end())
            chainIDs_.push_back(bound->second);
    }
    editingSlot_ = slot;
    changed();
}

void QuickSlotEditing::closeEditor() {
    showChainHosts_ = false;
    editingSlot_.reset();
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
    return editingChain_ ? "Für Ketten sind nur kompatible Audioeffekte verfügbar."
                         : "Versuche einen kürzeren Namen oder den Hersteller.";
}

bool QuickSlotEditing::rowsEnabled() const {
    return !editingChain_ || chainIDs_.size() < maxChainEffects;
}

std::string QuickSlotEditing::rowLabel(const Plugin& plugin) const {
    return editingChain_ ? displayName(plugin) + " zur Kette hinzufügen" : displayName(plugin);
}

void QuickSlotEditing::pick(const Plugin& plugin) {
    if (!editingSlot_ || !rowsEnabled())
        return;
    if (editingChain_) {
        chainIDs_.push_back(plugin.id);
        changed();
        return;
    }
    const int slot = *editingSlot_;
    deck_.setBinding(plugin.id, slot);
    feedback_ = "Platz " + slotText(slot) + " · " + displayName(plugin);
    showChainHosts_ = false;
    editingSlot_.reset();
    deck_.setAcceptsLauncherKeys(true);
    changed();
}

} // namespace qel
