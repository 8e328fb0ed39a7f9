#include "Orrelin/QuickDeck/Launcher/QuickLauncherModel.h"

#include "Orrelin/Insert/DAWInsertController.h"
#include "Orrelin/QuickDeck/QuickDeck.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/QuickDeck/QuickDeckSlots.h"
#include "PluginCore/QuickDeck/QuickLauncherHexagon.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>

namespace qel {

QuickLauncherModel::QuickLauncherModel(Store& store, QuickDeck& deck, Services services)
    : store_(store), deck_(deck), services_(std::move(services)) {}

DAWInsertController* QuickLauncherModel::insertion() const {
    return dynamic_cast<DAWInsertController*>(&store_.dawInsertion());
}

std::size_t QuickLauncherModel::observe(std::function<void()> observer) {
    observers_.emplace(++nextObserver_, std::move(observer));
    return nextObserver_;
}

void QuickLauncherModel::changed() const {
    if (onChange_)
        onChange_();
    // An observer may leave while they are told.
    std::vector<std::size_t> ids;
    for (const auto& [id, observer] : observers_)
        ids.push_back(id);
    for (const std::size_t id : ids)
        if (const auto found = observers_.find(id); found != observers_.end()) {
            const auto observer = found->second;
            observer();
        }
}

std::string QuickLauncherModel::displayName(const Plugin& plugin) {
    if (const auto variant = ChannelVariants::parse(plugin))
        return variant->product;
    return plugin.name;
}

QuickLauncherModel::Content QuickLauncherModel::content() const {
    if (deck_.proToolsVariantChoice())
        return Content::variantChoice;
    if (deck_.placementError())
        return Content::placementError;
    if (state_.editingSlot)
        return Content::editor;
    return Content::ring;
}

double QuickLauncherModel::tilt() const {
    return quick_launcher::tilt(deck_.launcherLevel(), state_.editingSlot.has_value(),
                                deck_.proToolsVariantChoice().has_value(),
                                deck_.placementError().has_value());
}

std::vector<DAWTarget> QuickLauncherModel::runningTargets() const {
    std::vector<DAWTarget> result;
    if (const auto* controller = insertion())
        for (const DAWTarget target : allDAWTargets)
            if (controller->availability().running.count(target))
                result.push_back(target);
    return result;
}

// --- Slots ---

QuickLauncherTile QuickLauncherModel::tile(int slot) const {
    QuickLauncherTile tile;
    tile.slot = slot;
    const std::string number = std::to_string(slot);
    const auto chain = deck_.chains().find(quick_deck::slotKey(slot));
    tile.hasBinding = deck_.hasBinding(slot);
    const std::optional<DAWTarget> target = deck_.panelTarget();
    std::string key = "  ";
    if (slot > 6)
        key += "⇧";
    key += std::to_string(quick_launcher::facetOfSlot(slot) + 1);
    if (chain != deck_.chains().end()) {
        tile.kind = QuickLauncherTile::Kind::chain;
        tile.chain = chain->second;
        tile.chainPlugins = deck_.chainPlugins(chain->second);
        if (!tile.chainPlugins.empty())
            tile.picturePlugin = tile.chainPlugins.front();
        tile.name = chain->second.name;
        key += " · " + std::to_string(chain->second.pluginIDs.size());
        tile.help = target ? daw::chainPlacementHint(*target) : std::string("Ziel-DAW für die Kette wählen");
        tile.accessibilityHint = tile.help;
        tile.accessibilityLabel = "Platz " + number + ", " + chain->second.name + ", Kette mit " +
                                  std::to_string(chain->second.pluginIDs.size()) + " Effekten";
    } else if (auto plugin = deck_.plugin(slot)) {
        tile.kind = QuickLauncherTile::Kind::plugin;
        tile.name = displayName(*plugin);
        if (target) {
            tile.help = daw::insertPlacementHint(*target);
            tile.accessibilityHint = "Plugin einsetzen";
        } else if (!runningTargets().empty()) {
            tile.help = tile.accessibilityHint = "Ziel-DAW wählen";
        } else {
            tile.help = tile.accessibilityHint = "Plugin-Namen kopieren";
        }
        tile.accessibilityLabel = "Platz " + number + ", " + tile.name;
        tile.picturePlugin = plugin;
        tile.plugin = std::move(plugin);
    } else {
        tile.name = tile.hasBinding ? "Plugin ersetzen" : "Platz belegen";
        tile.mutedName = true;
        tile.help = "Platz " + number + " mit einem Plugin oder einer Kette belegen";
        tile.accessibilityHint = "Plugin auswählen";
        tile.accessibilityLabel =
            "Platz " + number + ", " + (tile.hasBinding ? "Plugin nicht verfügbar" : "unbelegt");
    }
    tile.key = std::move(key);
    return tile;
}

void QuickLauncherModel::copy(const std::string& text) const {
    if (services_.copyText) {
        services_.copyText(text);
    } else if (auto* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(QString::fromStdString(text));
    }
}

void QuickLauncherModel::activate(int slot) {
    const auto running = runningTargets();
    if (deck_.chains().count(quick_deck::slotKey(slot))) {
        state_.feedback.clear();
        const auto target = deck_.panelTarget();
        if (!target || !daw::supportsEffectChains(*target)) {
            const bool chainHost = std::any_of(running.begin(), running.end(),
                                               [](DAWTarget t) { return daw::supportsEffectChains(t); });
            if (chainHost) {
                setChoosingTarget(true);
                return;
            }
        }
        changed();
        deck_.activateChain(slot, target, std::nullopt, std::nullopt, false, nullptr);
        return;
    }
    const auto plugin = deck_.plugin(slot);
    if (!plugin) {
        if (services_.beginEditing)
            services_.beginEditing(slot, std::nullopt);
        else
            beginEditing(slot, std::nullopt);
        return;
    }
    state_.feedback.clear();
    deck_.setMessage("");
    if (const auto target = deck_.panelTarget()) {
        changed();
        deck_.insertFromQuickAction(*plugin, *target, true, true, slot, std::nullopt, std::nullopt, false,
                                    nullptr);
    } else if (!running.empty()) {
        setChoosingTarget(true);
    } else {
        copy(plugin->name);
        state_.feedback = "«" + plugin->name + "» kopiert.";
        changed();
    }
}

void QuickLauncherModel::launcherKey(int key) {
    if (key >= 1 && key <= 12) {
        if (state_.editingSlot)
            return;
        const int level = (key - 1) / 6;
        if (level != deck_.launcherLevel())
            deck_.setLauncherLevel(level);
        activate(key);
        return;
    }
    if (key != 0)
        return;
    if (state_.showChainHosts) {
        state_.showChainHosts = false;
        changed();
    } else if (state_.choosingTarget) {
        setChoosingTarget(false);
    } else if (state_.optionsSlot) {
        setOptionsSlot(std::nullopt);
    } else {
        closeEditor();
    }
}

void QuickLauncherModel::beginEditing(int slot, std::optional<bool> asChain) {
    state_.query.clear();
    state_.feedback.clear();
    deck_.setMessage("");
    deck_.setAcceptsLauncherKeys(false);
    const std::string key = quick_deck::slotKey(slot);
    const auto chain = deck_.chains().find(key);
    const bool hasChain = chain != deck_.chains().end();
    state_.editingChain = asChain.value_or(hasChain);
    if (hasChain) {
        state_.chainName = chain->second.name;
        state_.chainIDs = chain->second.pluginIDs;
    } else {
        state_.chainName.clear();
        state_.chainIDs.clear();
        if (const auto bound = deck_.bindings().find(key); bound != deck_.bindings().end())
            state_.chainIDs.push_back(bound->second);
    }
    state_.optionsSlot.reset();
    state_.hoveredSlot.reset();
    state_.editingSlot = slot;
    changed();
}

void QuickLauncherModel::closeEditor() {
    state_.showChainHosts = false;
    state_.editingSlot.reset();
    deck_.setAcceptsLauncherKeys(true);
    changed();
}

void QuickLauncherModel::updateAcceptsKeys() {
    deck_.setAcceptsLauncherKeys(!state_.optionsSlot && !state_.editingSlot && !state_.choosingTarget);
}

void QuickLauncherModel::setOptionsSlot(std::optional<int> slot) {
    if (state_.optionsSlot == slot)
        return;
    state_.optionsSlot = slot;
    updateAcceptsKeys();
    changed();
}

void QuickLauncherModel::setChoosingTarget(bool choosing) {
    if (state_.choosingTarget == choosing) {
        changed();
        return;
    }
    state_.choosingTarget = choosing;
    updateAcceptsKeys();
    changed();
}

std::optional<int> QuickLauncherModel::slotAt(platform::Point point) const {
    return quick_launcher::slotAt(point, {side, side}, deck_.launcherLevel());
}

std::optional<int> QuickLauncherModel::dropSlotAt(platform::Point point) const {
    if (content() != Content::ring)
        return std::nullopt;
    return slotAt(point);
}

std::optional<int> QuickLauncherModel::hoverSlotAt(std::optional<platform::Point> point) const {
    if (!point || state_.editingSlot || deck_.proToolsVariantChoice())
        return std::nullopt;
    return slotAt(*point);
}

bool QuickLauncherModel::setHoveredSlot(std::optional<int> slot) {
    if (state_.hoveredSlot == slot)
        return false;
    state_.hoveredSlot = slot;
    changed();
    return true;
}

void QuickLauncherModel::setDropSlot(std::optional<int> slot) {
    if (state_.dropSlot == slot)
        return;
    state_.dropSlot = slot;
    changed();
}

void QuickLauncherModel::setFocusedSlot(std::optional<int> slot) {
    if (state_.focusedSlot == slot)
        return;
    state_.focusedSlot = slot;
    changed();
}

void QuickLauncherModel::drop(const std::vector<std::string>& pluginIDs, int slot, bool replace) {
    if (const auto message = deck_.drop(pluginIDs, slot, replace)) {
        state_.feedback = *message;
    }
    changed();
}

void QuickLauncherModel::setFacetColor(int slot, std::optional<QuickTint> tint) {
    const auto found = state_.facetColors.find(slot);
    if (tint) {
        if (found != state_.facetColors.end() && found->second == *tint)
            return;
        state_.facetColors[slot] = *tint;
    } else {
        if (found == state_.facetColors.end())
            return;
        state_.facetColors.erase(found);
    }
    changed();
}

// --- Hub ---

std::string QuickLauncherModel::targetTitle() const {
    const auto running = runningTargets();
    if (const auto target = deck_.panelTarget()) {
        if (std::find(running.begin(), running.end(), *target) != running.end())
            return "Ziel · " + daw::title(*target);
        return daw::title(*target) + " geschlossen";
    }
    return running.empty() ? "Namen kopieren" : "Ziel-DAW wählen";
}

bool QuickLauncherModel::targetIsButton() const {
    const auto running = runningTargets();
    if (running.empty())
        return false;
    return !(running.size() == 1 && deck_.panelTarget() == running.front());
}

void QuickLauncherModel::chooseTarget(DAWTarget target) {
    state_.feedback.clear();
    deck_.setMessage("");
    deck_.setPanelTarget(target);
    setChoosingTarget(false);
}

std::string QuickLauncherModel::feedbackLine() const {
    return state_.feedback.empty() ? deck_.message() : state_.feedback;
}

QuickLauncherModel::LevelSegment QuickLauncherModel::levelSegment(int level) const {
    LevelSegment segment;
    segment.selected = deck_.launcherLevel() == level;
    for (const int slot : quick_deck::slotsOnLevel(level))
        segment.filled = segment.filled || deck_.hasBinding(slot);
    return segment;
}

void QuickLauncherModel::selectLevel(int level) {
    deck_.setPinnedLauncherLevel(level);
    deck_.setLauncherLevel(level);
}

} // namespace qel
