// An effect chain into consecutive insert slots of the selected track: where it can go, the
// user's consent when existing inserts would move back, and the placement.

#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

using Kind = DAWInsertError::Kind;

// Counts the empty slots from index `from` to the end. A start at or past the end gives 0, so
// callers may pass the index behind the last slot.
int countEmpty(const std::vector<DAWSlotState>& slots, std::size_t from) {
    int free = 0;
    for (std::size_t i = from; i < slots.size(); ++i)
        free += slots[i].isEmpty() ? 1 : 0;
    return free;
}

// Words the refusal when a chain does not fit. The free slots are counted from the place the
// request aimed at, not over the whole track, so the number can be lower than the empty slots the
// user sees.
std::string roomText(const DAWTrackSnapshot& snapshot, std::optional<ProToolsInsertSlot> anchor, int count,
                     std::optional<ProToolsInsertSlot> fixedSlot) {
    const auto& slots = snapshot.slots;
    std::string position;
    int free = 0;
    // A fixed slot takes precedence over an anchor and counts itself, since the chain would start
    // in it.
    if (fixedSlot) {
        position = "Ab Insert " + proToolsInsertSlot::title(*fixedSlot);
        free = countEmpty(slots, std::size_t(proToolsInsertSlot::rawValue(*fixedSlot)));
    } else if (anchor) {
        position = "Hinter Insert " + proToolsInsertSlot::title(*anchor);
        // The anchor's own slot is left out: an anchor with raw value 2 counts from index 3.
        free = countEmpty(slots, std::size_t(proToolsInsertSlot::rawValue(*anchor)) + 1);
    } else {
        position = "Am Kettenende";
        // Ends up one past the last slot that is not empty, so gaps between inserts do not count.
        // With ten slots and indices 0, 1 and 3 taken, after is 4 and 6 slots are free; on an
        // empty track it stays 0 and all ten count.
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

// Returns the places the chain may go: exactly one for a fixed slot, otherwise whatever
// chainOptions offers. A noFreeSlot error is replaced by the text from roomText; every other kind
// reaches the caller unchanged.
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
                // The first attempt passes false. Only occupiedSlot leads on to the second attempt
                // with true; another error is rethrown into the outer handler, so noFreeSlot from
                // either attempt gets the same wording.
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

// Finds the nearest place where the editor covers none of the clearing rectangles and stays within
// the display's margins. An empty result means either that nothing needs moving or that no tried
// place fits; the caller cannot tell these apart.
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
    // Leaves 8 at the left, right and bottom and 30 at the top, hence the 38 taken off the height.
    // A display of 1440 by 900 at the origin gives x from 8 to 1432 and y from 30 to 892.
    const platform::Rect usable{display.x + 8, display.y + 30, display.width - 16, display.height - 38};
    if (editor.width > usable.width || editor.height > usable.height)
        return std::nullopt;
    // Each axis offers the present coordinate, the near edge and the far edge, which makes nine
    // candidates. Keeping one present coordinate lets the window slide along a single axis. The
    // unchanged position is among them but is rejected below, because it is known to overlap.
    const double xs[] = {editor.x, usable.x, usable.maxX() - editor.width};
    const double ys[] = {editor.y, usable.y, usable.maxY() - editor.height};
    std::optional<platform::Point> best;
    double bestDistance = 0;
    for (const double x : xs)
        for (const double y : ys) {
            const platform::Rect candidate{x, y, editor.width, editor.height};
            // The edge coordinates fit after the size check, but the present ones may lie outside
            // the margins.
            const bool inside = candidate.x >= usable.x && candidate.y >= usable.y &&
                                candidate.maxX() <= usable.maxX() && candidate.maxY() <= usable.maxY();
            if (!inside || intersects(candidate))
                continue;
            const double distance = std::hypot(x - editor.x, y - editor.y);
            // The strict comparison keeps the earlier candidate on a tie, and x varies in the
            // outer loop, so a place that keeps the present x wins over an equally distant one
            // that changes it.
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
    // This reading has to come before focusedApp brings Pro Tools to the front. Both it and the
    // later focusedInsert result go into the choice of the anchor.
    const auto before = readFocusedInsertBeforeActivation(pid, installed, canRecheck, true, stop);
    Session session = readSession(focusedApp(pid, stop));
    if (activeInsertMenu(session.app))
        throw DAWInsertError(Kind::changed);
    const auto focused = focusedInsert(session, installed, canRecheck, true, stop);
    const auto anchor = anchorAfterActivation(before, focused, session.snapshot);
    const int count = int(chain.size());
    const auto placements = chainPlacements(session.snapshot, anchor, count, fixedSlot);

    std::optional<ProToolsInsertPlacement> chosen;
    // One placement with moves is enough to require the user's consent, even if others in the list
    // would leave the existing inserts alone.
    const auto between = std::find_if(placements.begin(), placements.end(),
                                      [](const ProToolsInsertPlacement& p) { return !p.moves.empty(); });
    if (between != placements.end()) {
        // The alternative offered beside the moving placement. It stays empty when the list has no
        // placement of kind end.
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
        // With a fixed slot the question gets no anchor, because the position then does not depend
        // on it.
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
        // A slot reported now must be empty or still the original anchor. Another occupied slot
        // means the user has selected a different insert, so the answer given no longer fits.
        for (const auto& reported : {againBefore ? againBefore->anchor : std::nullopt, againFocused}) {
            if (!reported)
                continue;
            const auto index = std::size_t(proToolsInsertSlot::rawValue(*reported));
            if (index >= again.snapshot.slots.size())
                throw DAWInsertError(Kind::changed);
            if (!again.snapshot.slots[index].isEmpty() && reported != anchor)
                throw DAWInsertError(Kind::changed);
        }
        // Equal snapshots do not prove that the same window and track strip are meant, so the
        // elements are compared too. The drags work on these elements.
        if (!(again.window == session.window) || !(again.strip == session.strip))
            throw DAWInsertError(Kind::changed);
        session = std::move(again);
    } else if (placements.size() == 1) {
        // A single placement without moves needs no question. No placement, or several with none
        // that moves anything, ends in changed.
        chosen = placements.front();
    } else {
        throw DAWInsertError(Kind::changed);
    }

    // The application's own windows stay out of the way of the drags.
    const bool hidden = !chosen->moves.empty() && chainHooks_.hideForMoves && chainHooks_.hideForMoves();
    // The windows are shown again on success and on failure, but only if hideForMoves reported
    // true; otherwise they are left as they were.
    try {
        // The probe slot: where the first move goes, else the chain's first slot.
        const ProToolsInsertSlot probe = chosen->moves.empty() ? chosen->slot : chosen->moves.front().to;
        DAWInsertPlan plan = placeEffects(chain, session, pid, *chosen, anchor, std::nullopt, probe, stop);
        if (hidden && chainHooks_.unhide)
            chainHooks_.unhide();
        return plan;
    } catch (...) {
        if (hidden && chainHooks_.unhide)
            chainHooks_.unhide();
        throw;
    }
}

} // namespace qel
