// One plug-in into the next free audio-effect slot of Logic's selected strip, proven by reading the
// strip again. Never inserts twice: after the last menu press every failure is reported as
// unconfirmed (or for review), never retried.

#include "Orrelin/Bridges/Logic/LogicInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/Insert/InsertLog.h"
#include "PluginCore/Insert/InsertedNeedsReview.h"
#include "PluginCore/ProTools/DAWInsertPlanning.h"

#include <algorithm>

namespace qel {

namespace {

DAWInsertError changedError() {
    return DAWInsertError(DAWInsertError::Kind::changed);
}

} // namespace

LogicInsertBridge::Appended LogicInsertBridge::appendVerified(
    const Plugin& plugin, const std::vector<std::string>& categories, DAWTarget target, Pid pid,
    std::optional<DAWInsertVariant> variant, const std::optional<Session>& intended,
    std::optional<int> chainSlot, std::optional<DAWQuickChannelPolicy> channelPolicy,
    const std::optional<Session>& anchorSession, bool needsMove, std::stop_token stop) {
    if (target != DAWTarget::logic)
        throw DAWInsertError::unavailable("Diese Einfügung ist nur für Logic Pro vorgesehen.");
    if (!services_.permissions.accessibilityTrusted())
        throw DAWInsertError(DAWInsertError::Kind::permission);
    InsertTrace::mark("logic: begin");
    if (!intended)
        activate(pid, stop);
    else if (!logicFrontmost(pid))
        throw changedError();
    InsertTrace::mark("logic: activated");
    Session s1 = inspect(pid);
    InsertTrace::mark("logic: inspected");

    if (channelPolicy)
        channelPolicy->verify(s1.snapshot);
    if (intended) {
        if (!(s1.strip == intended->strip && s1.window == intended->window && samePicture(s1, *intended)))
            throw changedError();
    } else if (anchorSession) {
        if (!(s1.window == anchorSession->window && samePicture(s1, *anchorSession)))
            throw changedError();
    }
    DAWInsertPlan plan =
        DAWInsertPlanning::plan(plugin, DAWTarget::logic, s1.snapshot, categories, std::nullopt);
    if (chainSlot && *chainSlot != plan.slotIndex)
        throw changedError();
    auto variants = channelPolicy ? channelPolicy->variants(plan) : insertVariant::preferred(plan, variant);
    if (variants.empty())
        throw DAWInsertError::unavailable(
            "Diese Kanalvariante passt nicht zum gewählten Kanal oder zu den nachfolgenden Inserts.");

    Session s2 = inspect(pid);
    InsertTrace::mark("logic: inspected again");
    DAWInsertion::validate(plan, s2.snapshot);
    if (!(s1.window == s2.window && s1.strip == s2.strip && s1.protectedLabels == s2.protectedLabels &&
          s1.otherChannels == s2.otherChannels))
        throw changedError();
    if (!s2.empty)
        throw DAWInsertError(DAWInsertError::Kind::noFreeSlot);

    bool finalPress = false;
    auto validateNow = [&] { DAWInsertion::validate(plan, inspect(pid).snapshot); };
    try {
        if (intended && !logicFrontmost(pid))
            throw changedError();
        if (auto editor = focusedEffect(pid))
            LogicChannelLayout::validateFocusedEditor(editor->product, editor->channel,
                                                      editor->project == s2.window, s2.snapshot.trackName);
        InsertTrace::mark("logic: editor check");
        clickAtLiveFrame(*s2.empty);
        pause(0.05, stop);
        std::optional<Element> menu;
        for (int read = 0; read < 20 && !menu; ++read) {
            try {
                menu = activeMenu(s2.window);
            } catch (const DAWInsertError&) {
                if (read < 19)
                    pause(0.03, stop);
            }
        }
        if (!menu)
            menu = activeMenu(s2.window);
        InsertTrace::mark("logic: menu open");
        auto [path, chosen] = pluginPath(*menu, plugin, plan, variants);
        InsertTrace::mark("logic: path found (" + std::to_string(path.size()) + " items)");
        plan.variant = chosen;
        if (path.size() >= 2)
            plan.menuName = string(path[path.size() - 2], "AXTitle");
        auto editorsBefore = matchingEditors(plan, s1.app);
        if (needsMove && chosen == DAWInsertVariant::monoToStereo)
            throw DAWInsertError::unavailable(
                "Mono → Stereo ändert das Kanalformat der nachfolgenden Effekte. "
                "Schliesse den Editor, um den Effekt am Ende einzusetzen.");
        if (channelPolicy && channelPolicy->kind == DAWQuickChannelPolicy::Kind::automatic &&
            chosen == DAWInsertVariant::monoToStereo)
            throw DAWInsertError::confirmMonoToStereo(plan.snapshot);
        validateNow();
        for (std::size_t i = 0; i < path.size(); ++i) {
            bool last = i + 1 == path.size();
            if (last) {
                validateNow();
                if (!logicFrontmost(pid))
                    throw changedError();
                finalPress = true;
            }
            press(path[i]);
            InsertTrace::mark("logic: pressed " + std::to_string(i));
            if (!last)
                pause(0.045, stop);
        }
        pause(0.06, stop);

        bool slotNameAsked = false;
        for (int attempt = 0; attempt < 30; ++attempt) {
            Session s = inspect(pid);
            InsertTrace::mark("logic: verify " + std::to_string(attempt));
            if (s.snapshot.sessionID != plan.snapshot.sessionID ||
                s.snapshot.trackID != plan.snapshot.trackID ||
                !insertVariant::preservesTarget(plan.variant, plan.snapshot.channel, s.snapshot.channel) ||
                s.snapshot.selectedTrackCount != 1)
                throw DAWInsertError(DAWInsertError::Kind::unconfirmed);
            auto slot = std::size_t(plan.slotIndex);
            if (slot < s.snapshot.slots.size() && s.snapshot.slots[slot].isOccupied()) {
                std::string label = s.snapshot.slots[slot].name;
                std::optional<std::string> confirmedEditor, checkedName;
                // A label equal to the menu's title in normalised form needs no further evidence.
                if (Plugin::normalized(label) != Plugin::normalized(plan.menuName)) {
                    auto editorsNow = matchingEditors(plan, s1.app);
                    std::vector<Element> fresh;
                    for (auto e : editorsNow)
                        if (std::find(editorsBefore.begin(), editorsBefore.end(), e) == editorsBefore.end())
                            fresh.push_back(e);
                    if (fresh.size() == 1) {
                        confirmedEditor = plan.menuName;
                    } else if (!slotNameAsked && attempt >= 4) {
                        slotNameAsked = true;
                        auto name = confirmedSlotName(plan, plugin, s, stop);
                        if (name) {
                            // Opening the slot's menu must have changed nothing.
                            if (!samePicture(inspect(pid), s))
                                throw DAWInsertError(DAWInsertError::Kind::unconfirmed);
                            checkedName = name;
                        }
                    }
                }
                if (LogicChannelLayout::insertedLabelMatches(label, plan.menuName, confirmedEditor,
                                                             checkedName)) {
                    LogicChannelLayout::validateAppend(plan, s.snapshot, s1.protectedLabels,
                                                       s.protectedLabels, s1.otherChannels, s.otherChannels,
                                                       confirmedEditor, checkedName);
                    return {plan, s};
                }
            }
            if (attempt == 29)
                break;
            pause(attempt < 5 ? 0.06 : 0.15, stop);
        }
        throw DAWInsertError(DAWInsertError::Kind::unconfirmed);
    } catch (...) {
        std::optional<Session> last;
        try {
            last = inspect(pid);
        } catch (...) {
        }
        if (finalPress) {
            if (last)
                if (auto label = LogicChannelLayout::occupiedAfterLabelTruncation(plan, last->snapshot))
                    throw InsertedNeedsReview(
                        "Eingesetzt: „" + *label + "“ auf „" + last->snapshot.trackName + "“ · Insert " +
                        std::to_string(plan.slotIndex + 1) +
                        ". Logic zeigt die Namen früherer Inserts verkürzt an, bitte die "
                        "Kette kurz prüfen. Nicht nochmals klicken, sonst kommt der Effekt "
                        "doppelt.");
            throw DAWInsertError(DAWInsertError::Kind::unconfirmed);
        }
        try {
            Element open = activeMenu(s2.window);
            (void)services_.scene.perform(open, "AXCancel");
        } catch (...) {
        }
        throw;
    }
}

LogicInsertBridge::Appended
LogicInsertBridge::insertVerified(const Plugin& plugin, const std::vector<std::string>& categories,
                                  DAWTarget target, Pid pid, std::optional<DAWInsertVariant> variant,
                                  std::optional<DAWQuickChannelPolicy> channelPolicy, std::stop_token stop) {
    auto editor = focusedEffect(pid);
    if (!editor)
        return appendVerified(plugin, categories, target, pid, variant, std::nullopt, std::nullopt,
                              channelPolicy, std::nullopt, false, stop);
    Session s = inspect(pid);
    LogicChannelLayout::validateFocusedEditor(editor->product, editor->channel, editor->project == s.window,
                                              s.snapshot.trackName);
    std::optional<int> chainSlot;
    bool needsMove = false;
    if (s.snapshot.trackID.rfind("mixer:", 0) != 0) {
        chainSlot = inspectorDestination(editor->product, s.snapshot);
    } else {
        auto refuse = [&] {
            return DAWInsertError::unavailable(
                "Logic kann „" + editor->product + "“ auf „" + editor->channel +
                "“ keinem eindeutigen Insert zuordnen. Schliesse den Editor, um am "
                "Ende einzusetzen.");
        };
        for (const auto& [key, entry] : s.otherChannels)
            if (!entry.empty() && entry.front() == editor->channel)
                throw refuse();
        auto e = LogicChannelLayout::uniqueEditorSlot(editor->product, s.snapshot.slots);
        if (!e)
            throw refuse();
        bool allEmptyAfter = std::all_of(s.snapshot.slots.begin() + *e + 1, s.snapshot.slots.end(),
                                         [](const auto& slot) { return slot.isEmpty(); });
        if (!allEmptyAfter) {
            if (!LogicChannelLayout::canVerifyDraggedAudioUnit(plugin))
                throw DAWInsertError::unavailable(
                    "Logic kann die Komponentenkennung von „" + plugin.name +
                    "“ für das Verschieben nicht bestätigen. Schliesse den Editor, um "
                    "den Effekt am Ende einzusetzen.");
            needsMove = true;
        }
    }
    auto appended = appendVerified(plugin, categories, target, pid, variant, std::nullopt, chainSlot,
                                   channelPolicy, s, needsMove, stop);
    return placeAfterEditor(*editor, plugin, appended, pid, stop);
}

DAWInsertPlan LogicInsertBridge::insert(const Plugin& plugin, const std::vector<std::string>& categories,
                                        DAWTarget target, Pid pid, std::stop_token stop) {
    return insertVerified(plugin, categories, target, pid, std::nullopt, std::nullopt, stop).plan;
}

DAWInsertPlan LogicInsertBridge::insert(const Plugin& plugin, const std::vector<std::string>& categories,
                                        DAWTarget target, Pid pid, std::optional<DAWInsertVariant> variant,
                                        std::stop_token stop) {
    return insertVerified(plugin, categories, target, pid, variant, std::nullopt, stop).plan;
}

DAWInsertPlan LogicInsertBridge::insertQuick(const Plugin& plugin, const std::vector<std::string>& categories,
                                             Pid pid, const DAWQuickChannelPolicy& policy,
                                             std::stop_token stop) {
    return insertVerified(plugin, categories, DAWTarget::logic, pid, std::nullopt, policy, stop).plan;
}

} // namespace qel
