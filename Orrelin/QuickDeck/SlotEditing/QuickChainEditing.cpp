// The chain part of the slot editor: the effect list with its moves, the count, and the save.

#include "Orrelin/QuickDeck/QuickDeck.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotEditing.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <utility>

namespace qel {

std::vector<QuickSlotEditing::ChainRow> QuickSlotEditing::chainRows() const {
    const auto& plugins = store_.document().library().plugins;
    std::vector<ChainRow> rows;
    for (std::size_t i = 0; i < state_.chainIDs.size(); ++i) {
        const auto found = std::find_if(plugins.begin(), plugins.end(), [&](const Plugin& plugin) {
            return plugin.id == state_.chainIDs[i];
        });
        rows.push_back({i, found == plugins.end() ? std::string("Effekt fehlt") : displayName(*found), i > 0,
                        i + 1 < state_.chainIDs.size()});
    }
    return rows;
}

void QuickSlotEditing::moveUp(std::size_t index) {
    if (index == 0 || index >= state_.chainIDs.size())
        return;
    std::swap(state_.chainIDs[index], state_.chainIDs[index - 1]);
    changed();
}

void QuickSlotEditing::moveDown(std::size_t index) {
    if (index + 1 >= state_.chainIDs.size())
        return;
    std::swap(state_.chainIDs[index], state_.chainIDs[index + 1]);
    changed();
}

void QuickSlotEditing::remove(std::size_t index) {
    if (index >= state_.chainIDs.size())
        return;
    state_.chainIDs.erase(state_.chainIDs.begin() + static_cast<std::ptrdiff_t>(index));
    changed();
}

int QuickSlotEditing::chainListHeight() const {
    return std::min(22 * static_cast<int>(state_.chainIDs.size()), 74);
}

std::string QuickSlotEditing::emptyChainLine() const {
    return "Wähle unten bis zu " + std::to_string(maxChainEffects) +
           " Effekte in der gewünschten Reihenfolge.";
}

std::string QuickSlotEditing::countText() const {
    return std::to_string(state_.chainIDs.size()) + "/" + std::to_string(maxChainEffects);
}

std::string QuickSlotEditing::countLabel() const {
    return std::to_string(state_.chainIDs.size()) + " von " + std::to_string(maxChainEffects) + " Effekten";
}

std::string QuickSlotEditing::saveTitle(int slot) const {
    return deck_.hasBinding(slot) ? "Belegung ersetzen" : "Kette speichern";
}

std::string QuickSlotEditing::trimmedName() const {
    return text::graphemePrefix(text::trimmed(state_.chainName), maxChainName);
}

bool QuickSlotEditing::canSave() const {
    return state_.editingSlot && !state_.chainIDs.empty() && !text::trimmed(state_.chainName).empty();
}

void QuickSlotEditing::save() {
    if (!canSave())
        return;
    const std::string name = trimmedName();
    deck_.setChain(QuickDeckChain{name, state_.chainIDs}, *state_.editingSlot);
    state_.feedback = "«" + name + "» gespeichert.";
    state_.showChainHosts = false;
    state_.editingSlot.reset();
    deck_.setAcceptsLauncherKeys(true);
    changed();
}

} // namespace qel
