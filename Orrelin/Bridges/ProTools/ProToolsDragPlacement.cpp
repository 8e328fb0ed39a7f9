// Placing effects between existing inserts: every effect is looked up in one probe menu before
// anything moves, the inserts in the way move back by drags, then the effects go in one by one.
// When the only effect (or a chain's first, after moves) fails, the moves are undone.

#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/ChainInsertFailure.h"
#include "PluginCore/Insert/DAWInsertVariant.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/Insert/InsertLog.h"
#include "PluginCore/ProTools/DAWInsertPlanning.h"
#include "PluginCore/Support/ExceptionText.h"

#include <exception>

namespace qel {

namespace {

using Kind = DAWInsertError::Kind;

// Rethrows the stored exception to look at its type and kind. The pointer must not be null; an
// exception of another type counts as not unconfirmed.
bool isUnconfirmed(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const DAWInsertError& error) {
        return error.kind() == Kind::unconfirmed;
    } catch (...) {
        return false;
    }
}

} // namespace

// The variants to look for in the probe menu, in the preferred order but without mono to stereo,
// which needs a place at the end of the chain.
std::vector<DAWInsertVariant>
ProToolsInsertBridge::shiftPreflightModes(const DAWInsertPlan& plan,
                                          std::optional<DAWInsertVariant> requested) {
    auto variants = insertVariant::preferred(plan, requested);
    std::erase(variants, DAWInsertVariant::monoToStereo);
    return variants;
}

// Works in stages: check, probe, prepare, move, insert. An error before the first move leaves the
// inserts where they were; from then on the handler at the end decides whether the moves are
// undone. Returns the plan of the last effect.
DAWInsertPlan ProToolsInsertBridge::placeEffects(const std::vector<ChainEffect>& effects, Session& session,
                                                 Pid pid, const ProToolsInsertPlacement& placement,
                                                 std::optional<ProToolsInsertSlot> anchor,
                                                 std::optional<DAWInsertVariant> variant,
                                                 std::optional<ProToolsInsertSlot> probeSlot,
                                                 std::stop_token stop) {
    const DAWInsertError changed(Kind::changed);
    const DAWTrackSnapshot initial = session.snapshot;
    const Element app = session.app;
    const auto& moves = placement.moves;
    const int total = int(effects.size());
    const ProToolsInsertSlot probe = probeSlot.value_or(moves.empty() ? placement.slot : moves.front().to);

    // Guard.
    const auto probeIndex = std::size_t(probe);
    // Slot 7 with three effects gives 10 and passes; a fourth gives 11 and is refused. The probe
    // slot has to be empty because the insert menu is opened on it, and an empty chain would leave
    // no plan to return.
    if (effects.empty() || int(placement.slot) + total > 10 || probeIndex >= initial.slots.size() ||
        !initial.slots[probeIndex].isEmpty())
        throw changed;
    // Compares a fresh reading with the first one, so a change of the track or an open insert menu
    // stops the work.
    auto confirmTrack = [&] {
        if (!(readSession(app).snapshot == initial) || activeInsertMenu(app))
            throw changed;
    };
    auto raiseEditWindow = [&] {
        if (moves.empty())
            return;
        services_.scene.perform(session.window, "AXRaise");
        pause(0.1, stop);
    };

    // Probe: every effect is looked up in one menu before anything moves.
    confirmTrack();
    raiseEditWindow();
    requireFrontmost(pid);
    // Checked a second time because raising the window includes a pause in which the user could
    // have changed something.
    confirmTrack();
    const Element menu = openInsertMenu(session, int(probeIndex), pid, stop);
    std::vector<MenuMatch> entries;
    std::exception_ptr probeError;
    for (const auto& effect : effects) {
        try {
            const DAWInsertPlan plan = DAWInsertPlanning::plan(effect.plugin, DAWTarget::proTools, initial,
                                                               effect.categories, probe);
            try {
                // The matches are kept in the order of the effects, so entries[k] later belongs to
                // effects[k].
                entries.push_back(
                    findPath(menu, effect.plugin, plan, shiftPreflightModes(plan, variant), true, stop));
            } catch (const DAWInsertError& error) {
                // Worded as the verified insert words it: which menu lacks the effect.
                if (error.kind() != Kind::pluginNotFound)
                    throw;
                throw DAWInsertError::unavailable(ProToolsInsertMenu::notInInsertMenu(plan));
            }
        } catch (...) {
            // The error is stored instead of thrown, because the menu is still open and has to be
            // closed first. In a chain it is wrapped with 0 effects inserted; a single effect
            // keeps its own error.
            probeError = total == 1 ? std::current_exception()
                                    : std::make_exception_ptr(ChainInsertFailure(
                                          0, total, effect.plugin.name, std::current_exception(),
                                          exceptionText(std::current_exception(), "?")));
            break;
        }
    }
    // A menu that does not close takes precedence over a probe error, since nothing further may be
    // done while it is open.
    if (!dismissInsertMenu(menu, app, pid, session, stop))
        throw DAWInsertError::unavailable("Das Prüfmenü in Pro Tools konnte nicht sicher geschlossen werden. "
                                          "Vellumo hat keine Inserts verschoben.");
    if (probeError)
        std::rethrow_exception(probeError);

    // Preparation.
    raiseEditWindow();
    const Session working = readSession(app);
    if (!(working.snapshot == initial) || !(working.window == session.window) ||
        !(working.strip == session.strip) || !frontmost(pid) || activeInsertMenu(app))
        throw changed;

    // A parked editor goes back on every way out, unless the user has moved it since.
    struct ParkingScope {
        ProToolsInsertBridge& bridge;
        std::optional<ParkedEditor> parked;
        ~ParkingScope() {
            // Also runs when an error leaves the function. The window goes back only if both
            // coordinates still equal the temporary position; otherwise the user's placement is
            // kept.
            if (!parked)
                return;
            const auto now = bridge.frame(parked->window);
            if (now && now->x == parked->temporary.x && now->y == parked->temporary.y)
                bridge.services_.scene.setAttribute(parked->window, "AXPosition",
                                                    platform::AXValue(parked->original));
        }
    } parking{*this, std::nullopt};

    if (!moves.empty())
        revealInserts(working, pid, stop);
    // The points are discarded here. The calls only test that every move can find them before the
    // first insert is dragged.
    auto allPoints = [&](bool quiet) {
        for (const auto& move : moves)
            dragPoints(move, working, pid, quiet);
    };
    try {
        allPoints(false);
    } catch (const DAWInsertError& firstFailure) {
        // Only an unavailable point can come from an editor in the way, and only the anchor's
        // editor is looked for, so without an anchor the first failure stands.
        if (firstFailure.kind() != Kind::unavailable || !anchor)
            throw;
        parking.parked = parkBlockingEditor(working, *anchor, moves, pid);
        if (!parking.parked)
            throw;
        // Gives Pro Tools up to eight tries to show the moved window. Attempts 0 to 6 are quiet;
        // attempt 7 is not, and its failure goes to the caller.
        for (int attempt = 0; attempt < 8; ++attempt) {
            pause(0.15, stop);
            if (!(readSession(app).snapshot == initial) || activeInsertMenu(app) || !frontmost(pid))
                throw changed;
            try {
                allPoints(attempt < 7);
                break;
            } catch (const DAWInsertError& again) {
                if (again.kind() != Kind::unavailable || attempt == 7)
                    throw;
            }
        }
    }

    // Moves, then the effects.
    DAWTrackSnapshot current = initial;
    // Holds completed moves only, so the undo reverses exactly these.
    std::vector<Move> done;
    int inserted = 0;
    DAWInsertPlan last;
    try {
        for (const auto& move : moves) {
            // Each move starts from the snapshot the previous one returned. If it throws, current
            // still describes the state before it.
            current = moveInsert(move, current, app, pid, stop);
            done.push_back(move);
        }
        for (int k = 0; k < total; ++k) {
            checkCancelled(stop);
            const auto destination = std::size_t(placement.slot) + std::size_t(k);
            if (destination >= current.slots.size() || !current.slots[destination].isEmpty())
                throw changed;
            requireFrontmost(pid);
            Request request;
            request.intended = current;
            request.slot = proToolsInsertSlot::fromRaw(int(destination));
            // The variant and menu entry found by the probe are used as they are, and the search
            // is switched off, so the insert cannot switch to another route after the moves.
            request.variant = entries[std::size_t(k)].mode;
            request.preserveChannel = true;
            request.allowSearch = false;
            request.placementProbe = entries[std::size_t(k)];
            const auto& effect = effects[std::size_t(k)];
            const Verified verified = insertEffectVerified(effect.plugin, effect.categories,
                                                           DAWTarget::proTools, pid, request, stop);
            last = verified.plan;
            current = verified.after;
            ++inserted;
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        const std::string text = exceptionText(failure, "?");
        // Once a chain effect is in, or when nothing was moved, there is no undo. inserted is also
        // the index of the failed effect: if the second of three fails, it is 1 and names
        // effects[1].
        if (total > 1 && (inserted > 0 || moves.empty()))
            throw ChainInsertFailure(inserted, total, effects[std::size_t(inserted)].plugin.name, failure,
                                     text);
        InsertLog::record(InsertOutcome::failed, "Pro Tools Diagnose", std::nullopt, DAWTarget::proTools,
                          "Dazwischen nach " + std::to_string(done.size()) + "/" +
                              std::to_string(moves.size()) + " Verschiebungen: " + text);
        const DAWInsertError unconfirmedAction = DAWInsertError::unavailable(
            "Die Aktion zwischen den Inserts konnte nicht bestätigt werden. Prüfe die Kette auf «" +
            initial.trackName + "» in Pro Tools.");
        if (isUnconfirmed(failure))
            throw unconfirmedAction;
        std::optional<DAWTrackSnapshot> now;
        try {
            now = readSession(app).snapshot;
        } catch (...) {
        }
        // The undo starts only from the last confirmed state. If the reading fails or differs,
        // dragging back could move the wrong inserts.
        if (!now || !(*now == current) || activeInsertMenu(app))
            throw unconfirmedAction;
        // The undo is a clean-up of its own: the caller's cancellation does not reach it.
        try {
            DAWTrackSnapshot expected = current;
            // Undone in reverse with the ends swapped: moves 5 to 6 and 4 to 5 are taken back as 5
            // to 4, then 6 to 5, so each target is empty again.
            for (auto it = done.rbegin(); it != done.rend(); ++it)
                expected = moveInsert(Move{it->to, it->from}, expected, app, pid, {});
        } catch (...) {
            throw DAWInsertError::unavailable(
                "Prüfe die Reihenfolge der Inserts auf «" + initial.trackName +
                "» in Pro Tools. Sie konnte nicht automatisch wiederhergestellt "
                "werden.");
        }
        if (total == 1)
            std::rethrow_exception(failure);
        throw ChainInsertFailure(0, total, effects.front().plugin.name, failure, text);
    }
    last.shiftedEffectCount = int(done.size());
    return last;
}

} // namespace qel
