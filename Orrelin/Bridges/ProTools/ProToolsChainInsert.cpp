// An effect chain into consecutive insert slots of the selected track: where it can go, the
// user's consent when existing inserts would move back, and the placement.

#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"
#include "PluginCore/Insert/DAWInsertion.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace qel {

namespace {

using Kind = DAWInsertError::Kind;

int countEmpty(const std::vector<DAWSlotState>& slots, std::size_t from) {
    int free = 0;
    for (std::size_t i = from; i < slots.size(); ++i)
        free += slots[i].isEmpty() ? 1 : 0;
    return free;
}

std::string roomText(const DAWTrackSnapshot& snapshot, std::optional<ProToolsInsertSlot> anchor, int count,
                     std::optional<ProToolsInsertSlot> fixedSlot) {
    const auto& slots = snapshot.slots;
    std::string position;
    int free = 0;
    if (fixedSlot) {
        position = "Ab Insert " + proToolsInsertSlot::title(*fixedSlot);
        free = countEmpty(slots, std::size_t(proToolsInsertSlot::rawValue(*fixedSlot)));
    } else if (anchor) {
        position = "Hinter Insert " + proToolsInsertSlot::title(*anchor);
        free = countEmpty(slots, std::size_t(proToolsInsertSlot::rawValue(*anchor)) + 1);
    } else {
        position = "Am Kettenende";
        std::size_t after = 0;
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (!slots[i].isEmpty())
                after = i + 1;
        free = countEmpty(slots, after);
    }
    const std::string freeText =
        free == 1 ? "ist 1 Platz frei" : "sind " + std::to_string(free) + " Plätze frei";
    return "Die Kette braucht " + std::to_string(count) + " freie Insert-Plätze auf «" + snapshot.trackName +
           "» (" + snapshot.channel.rawValue + "). " + position + " " + freeText + ".";
}

} // namespace

std::vector<ProToolsInsertPlacement>
ProToolsInsertBridge::chainPlacements(const DAWTrackSnapshot& snapshot,
                                      std::optional<ProToolsInsertSlot> anchor, int count,
                                      std::optional<ProToolsInsertSlot> fixedSlot) {
    if (snapshot.channel == DAWChannel::hostManaged())
        throw DAWInsertError::unavailable("«" + snapshot.trackName + "» verwendet " +
                                          snapshot.channel.rawValue +
                                          ". Wähle für eine Pro-Tools-Effektkette eine Mono-, Stereo- oder "
                                          "Mehrkanalspur.");
    try {
        if (fixedSlot) {
            try {
                return {ProToolsInsertPlacement::fixedChainPlacement(snapshot, *fixedSlot, count, false)};
            } catch (const DAWInsertError& error) {
                if (error.kind() != Kind::occupiedSlot)
                    throw;
            }
            return {ProToolsInsertPlacement::fixedChainPlacement(snapshot, *fixedSlot, count, true)};
        }
        return ProToolsInsertPlacement::chainOptions(snapshot, anchor, count);
    } catch (const DAWInsertError& error) {
        if (error.kind() != Kind::noFreeSlot)
            throw;
    }
    throw DAWInsertError::unavailable(roomText(snapshot, anchor, count, fixedSlot));
}

std::optional<platform::Point>
ProToolsInsertBridge::editorPosition(const platform::Rect& editor,
                                     const std::vector<platform::Rect>& clearing,
                                     const platform::Rect& display) {
    auto intersects = [&](const platform::Rect& rect) {
        for (const auto& clear : clearing)
            if (!rect.intersected(clear).isEmpty())
                return true;
        return false;
    };
    if (editor.isEmpty() || clearing.empty() || !intersects(editor))
        return std::nullopt;
    const platform::Rect usable{display.x + 8, display.y + 30, display.width - 16, display.height - 38};
    if (editor.width > usable.width || editor.height > usable.height)
        return std::nullopt;
    const double xs[] = {editor.x, usable.x, usable.maxX() - editor.width};
    const double ys[] = {editor.y, usable.y, usable.maxY() - editor.height};
    std::optional<platform::Point> best;
    double bestDistance = 0;
    for (const double x : xs)
        for (const double y : ys) {
            const platform::Rect candidate{x, y, editor.width, editor.height};
            const bool inside = candidate.x >= usable.x && candidate.y >= usable.y &&
                                candidate.maxX() <= usable.maxX() && candidate.maxY() <= usable.maxY();
            if (!inside || intersects(candidate))
                continue;
            const double distance = std::hypot(x - editor.x, y - editor.y);
            if (!best || distance < bestDistance) {
                best = platform::Point{x, y};
                bestDistance = distance;
            }
        }
    return best;
}

DAWInsertPlan ProToolsInsertBridge::insertChainPrepared(const std::vector<ChainEffect>& chain, Pid pid,
                                                        const std::vector<Plugin>& installed,
                                                        std::optional<ProToolsInsertSlot> fixedSlot,
                                                        std::stop_token stop) {
    if (!services_.permissions.accessibilityTrusted())
        throw DAWInsertError(Kind::permission);
    bool canRecheck = true;
    const auto before = readFocusedInsertBeforeActivation(pid, installed, canRecheck, true, stop);
    Session session = readSession(focusedApp(pid, stop));
    if (activeInsertMenu(session.app))
        throw DAWInsertError(Kind::changed);
    const auto focused = focusedInsert(session, installed, canRecheck, true, stop);
    const auto anchor = anchorAfterActivation(before, focused, session.snapshot);
    const int count = int(chain.size());
    const auto placements = chainPlacements(session.snapshot, anchor, count, fixedSlot);

    std::optional<ProToolsInsertPlacement> chosen;
    const auto between = std::find_if(placements.begin(), placements.end(),
                                      [](const ProToolsInsertPlacement& p) { return !p.moves.empty(); });
    if (between != placements.end()) {
        std::optional<ProToolsInsertPlacement> end;
        for (const auto& placement : placements)
            if (placement.kind == ProToolsInsertPlacement::Kind::end) {
                end = placement;
                break;
            }
        std::vector<std::string> effects;
        for (const auto& effect : chain)
            effects.push_back(effect.plugin.name);
        if (!chainHooks_.choosePlacement)
            throw DAWInsertError::unavailable(
                "Vellumo kann hier nicht fragen, ob vorhandene Inserts nach hinten "
                "rücken dürfen. Die Spur blieb unverändert.");
        chosen = chainHooks_.choosePlacement(*between, end, fixedSlot ? std::nullopt : anchor,
                                             session.snapshot.trackName, effects, stop);
        checkCancelled(stop);
        // The user may have worked in Pro Tools while the question was open.
        const auto againBefore = readFocusedInsertBeforeActivation(pid, installed, canRecheck, true, stop);
        Session again = readSession(focusedApp(pid, stop));
        const auto againFocused = focusedInsert(again, installed, canRecheck, true, stop);
        if (!(again.snapshot == session.snapshot) ||
            (againBefore && !(againBefore->snapshot == session.snapshot)))
            throw DAWInsertError(Kind::changed);
        for (const auto& reported : {againBefore ? againBefore->anchor : std::nullopt, againFocused}) {
            if (!reported)
                continue;
            const auto index = std::size_t(proToolsInsertSlot::rawValue(*reported));
            if (index >= again.snapshot.slots.size())
                throw DAWInsertError(Kind::changed);
            if (!again.snapshot.slots[index].isEmpty() && reported != anchor)
                throw DAWInsertError(Kind::changed);
        }
        if (!(again.window == session.window) || !(again.strip == session.strip))
            throw DAWInsertError(Kind::changed);
        session = std::move(again);
    } else if (placements.size() == 1) {
        chosen = placements.front();
    } else {
        throw DAWInsertError(Kind::changed);
    }

    // The application's own windows stay out of the way of the drags.
    const bool hidden = !chosen->moves.empty() && chainHooks_.hideForMoves && chainHooks_.hideForMoves();
    try {
        DAWInsertPlan plan;
        if (chosen->moves.empty()) {
            plan = insertChainInPlace(chain, session, pid, *chosen, stop);
        } else {
            plan = placeEffects(chain, session, pid, *chosen, anchor, std::nullopt, chosen->moves.front().to,
                                stop);
        }
        if (hidden && chainHooks_.unhide)
            chainHooks_.unhide();
        return plan;
    } catch (...) {
        if (hidden && chainHooks_.unhide)
            chainHooks_.unhide();
        throw;
    }
}

void ProToolsInsertBridge::lookUpChain(const std::vector<ChainEffect>& chain, const Session& session, Pid pid,
                                       ProToolsInsertSlot slot, std::stop_token stop) {
    std::exception_ptr failure;
    try {
        const Element menu = openInsertMenu(session, proToolsInsertSlot::rawValue(slot), pid, stop);
        for (const auto& effect : chain) {
            const DAWInsertPlan plan = DAWInsertion::plan(effect.plugin, DAWTarget::proTools,
                                                          session.snapshot, effect.categories, slot);
            auto variants = insertVariant::preferred(plan, std::nullopt);
            std::erase(variants, DAWInsertVariant::monoToStereo);
            try {
                findPath(menu, effect.plugin, plan, variants, true, stop);
            } catch (const DAWInsertError& error) {
                if (error.kind() != Kind::pluginNotFound)
                    throw;
                throw DAWInsertError::unavailable(ProToolsInsertMenu::notInInsertMenu(plan));
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Closed even when the caller was cancelled.
    if (const auto open = activeInsertMenu(session.app))
        if (!dismissInsertMenu(*open, session.app, pid, session, {}))
            throw DAWInsertError(Kind::changed);
    if (failure)
        std::rethrow_exception(failure);
    checkCancelled(stop);
}

DAWInsertPlan ProToolsInsertBridge::insertChainInPlace(const std::vector<ChainEffect>& chain,
                                                       const Session& session, Pid pid,
                                                       const ProToolsInsertPlacement& placement,
                                                       std::stop_token stop) {
    // A chain that cannot be completed is refused before its first effect goes in.
    lookUpChain(chain, session, pid, placement.slot, stop);
    const int first = proToolsInsertSlot::rawValue(placement.slot);
    DAWTrackSnapshot expected = session.snapshot;
    DAWInsertPlan plan;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const auto slot = proToolsInsertSlot::fromRaw(first + int(i));
        if (!slot)
            throw DAWInsertError(Kind::noFreeSlot);
        Request request;
        request.slot = *slot;
        // Each effect goes onto the track as the previous one left it, in the track's own width.
        request.intended = expected;
        request.preserveChannel = true;
        request.allowSearch = false;
        auto verified = insertEffectVerified(chain[i].plugin, chain[i].categories, DAWTarget::proTools, pid,
                                             request, stop);
        expected = std::move(verified.after);
        plan = std::move(verified.plan);
    }
    return plan;
}

} // namespace qel
