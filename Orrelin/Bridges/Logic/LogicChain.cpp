// Effect chains into Logic's selected strip, one verified effect after another: appended at the
// end, or stacked right after the effect whose editor is open on a Mixer strip.

#include "Orrelin/Bridges/Logic/LogicInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/ChainInsertFailure.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/ProTools/DAWInsertPlanning.h"

#include <algorithm>

namespace qel {

LogicInsertBridge::ChainAnchor::ChainAnchor(DAWTrackSnapshot originalSnapshot, const std::string& editor,
                                            bool uniqueChannel)
    : original(std::move(originalSnapshot)), product(editor) {
    auto refuse = [&] {
        return DAWInsertError::unavailable(
            "Logic kann „" + editor +
            "“ keinem eindeutigen Mixer-Insert zuordnen. Wähle den Kanal im Mixer "
            "oder schliesse den Editor, um den Stapel am Ende einzusetzen.");
    };
    if (original.trackID.rfind("mixer:", 0) != 0 || !uniqueChannel || original.selectedTrackCount != 1)
        throw refuse();
    auto found = LogicChannelLayout::uniqueEditorSlot(editor, original.slots);
    if (!found)
        throw refuse();
    slot = *found;
}

int LogicInsertBridge::ChainAnchor::next(const DAWTrackSnapshot& snapshot,
                                         const std::vector<DAWSlotState>& confirmed) const {
    auto expected = original.slots;
    for (std::size_t j = 0; j < confirmed.size(); ++j) {
        if (!confirmed[j].isOccupied())
            throw DAWInsertError(DAWInsertError::Kind::unconfirmed);
        auto at = std::min<std::size_t>(std::size_t(slot) + 1 + j, expected.size());
        expected.insert(expected.begin() + std::ptrdiff_t(at), confirmed[j]);
    }
    while (!expected.empty() && expected.back().isEmpty())
        expected.pop_back();
    auto firstEmpty =
        std::find_if(snapshot.slots.begin(), snapshot.slots.end(), [](const auto& s) { return s.isEmpty(); });
    if (!std::all_of(firstEmpty, snapshot.slots.end(), [](const auto& s) { return s.isEmpty(); }))
        throw DAWInsertError(DAWInsertError::Kind::changed);
    DAWTrackSnapshot want = original;
    want.slots = expected;
    DAWTrackSnapshot have = snapshot;
    have.slots.assign(snapshot.slots.begin(), firstEmpty);
    if (!(want == have))
        throw DAWInsertError(DAWInsertError::Kind::changed);
    return slot + int(confirmed.size()) + 1;
}

DAWInsertPlan LogicInsertBridge::insertChain(const std::vector<ChainEffect>& effects, Pid pid,
                                             std::stop_token stop) {
    if (!services_.permissions.accessibilityTrusted())
        throw DAWInsertError(DAWInsertError::Kind::permission);
    std::optional<std::pair<EffectEditor, Session>> candidate;
    if (auto editor = focusedEffect(pid)) {
        Session s = inspect(pid);
        LogicChannelLayout::validateFocusedEditor(editor->product, editor->channel,
                                                  editor->project == s.window, s.snapshot.trackName);
        candidate.emplace(*editor, std::move(s));
    }
    activate(pid, stop);
    Session s0 = inspect(pid);
    const int total = int(effects.size());
    // Logic shows one free slot below the last effect and another after each insert, up to 15: the
    // chain needs room within 15 slots, not within the slots shown now.
    DAWTrackSnapshot room = s0.snapshot;
    while (room.slots.size() < 15 && !room.slots.empty() && room.slots.back().isEmpty())
        room.slots.push_back(DAWSlotState::empty());
    const int start = DAWInsertion::chainStart(room, total, 15);
    std::optional<ChainAnchor> anchor;
    if (candidate) {
        const auto& [editor, s] = *candidate;
        if (!(s.window == s0.window && s.strip == s0.strip && samePicture(s, s0)))
            throw DAWInsertError(DAWInsertError::Kind::changed);
        bool unique = std::none_of(s0.otherChannels.begin(), s0.otherChannels.end(), [&](const auto& entry) {
            return !entry.second.empty() && entry.second.front() == editor.channel;
        });
        anchor.emplace(s0.snapshot, editor.product, unique);
        if (!(anchor->slot + 1 < start))
            anchor.reset();
    }
    if (anchor) {
        for (const auto& effect : effects)
            if (!LogicChannelLayout::canVerifyDraggedAudioUnit(effect.plugin))
                throw DAWInsertError::unavailable(
                    "Logic kann die Komponentenkennung von „" + effect.plugin.name +
                    "“ für den Stapel nicht bestätigen. Schliesse den Editor, um den "
                    "Stapel am Ende einzusetzen.");
        for (const auto& effect : effects) {
            auto plan = DAWInsertPlanning::plan(effect.plugin, DAWTarget::logic, s0.snapshot,
                                                effect.categories, std::nullopt);
            for (std::size_t i = std::size_t(anchor->slot) + 1; i < anchor->original.slots.size(); ++i) {
                const auto& slotState = anchor->original.slots[i];
                if (slotState.isOccupied() &&
                    Plugin::normalized(slotState.name) == Plugin::normalized(plan.menuName))
                    throw DAWInsertError::unavailable("„" + plan.menuName +
                                                      "“ ist hinter dem markierten Insert bereits vorhanden. "
                                                      "Logic kann beim Verschieben zwei "
                                                      "gleich beschriftete Instanzen nicht unterscheiden. "
                                                      "Schliesse den Editor, um den Stapel am "
                                                      "Ende einzusetzen.");
            }
        }
    }

    Session current = s0;
    std::vector<DAWSlotState> confirmed;
    DAWInsertPlan last;
    for (int i = 0; i < total; ++i) {
        const auto& effect = effects[std::size_t(i)];
        try {
            if (stop.stop_requested())
                throw CancellationError();
            int expected = 0;
            if (anchor)
                expected = anchor->next(current.snapshot, confirmed);
            auto appended = appendVerified(effect.plugin, effect.categories, DAWTarget::logic, pid,
                                           DAWInsertVariant::native, current, start + i, std::nullopt,
                                           std::nullopt, anchor.has_value(), stop);
            if (anchor) {
                appended =
                    placeAppended(effect.plugin, appended, expected - 1, effect.plugin.name, pid, stop);
                const auto& slots = appended.after.snapshot.slots;
                if (appended.plan.slotIndex != expected || std::size_t(expected) >= slots.size() ||
                    !slots[std::size_t(expected)].isOccupied())
                    throw DAWInsertError(DAWInsertError::Kind::unconfirmed);
                confirmed.push_back(slots[std::size_t(expected)]);
                (void)anchor->next(appended.after.snapshot, confirmed);
            }
            current = appended.after;
            last = appended.plan;
        } catch (const std::exception& error) {
            throw ChainInsertFailure(i, total, effect.plugin.name, std::current_exception(), error.what());
        }
    }
    return last;
}

} // namespace qel
