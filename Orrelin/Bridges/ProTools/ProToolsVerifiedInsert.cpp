#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/Insert/InsertLog.h"
#include "PluginCore/ProTools/DAWInsertPlanning.h"
#include "PluginCore/ProTools/ProToolsCaptureStop.h"
#include "PluginCore/Support/ExceptionText.h"

#include <exception>

namespace qel {

namespace {

// Ends the interval on every way out of the scope.
class IntervalScope {
public:
    IntervalScope(ProToolsInsertTiming& timing, const std::string& name)
        : timing_(timing), interval_(timing.begin(name)) {}
    ~IntervalScope() { timing_.end(interval_); }
    IntervalScope(const IntervalScope&) = delete;
    IntervalScope& operator=(const IntervalScope&) = delete;

private:
    ProToolsInsertTiming& timing_;
    ProToolsInsertTiming::Interval interval_;
};

} // namespace

bool ProToolsInsertBridge::dismissInsertMenu(Element menu, Element app, Pid pid, const Session& baseline,
                                             std::stop_token stop, const CaptureContext* capture) {
    (void)stop; // a clean-up: the caller's cancellation must not stop it
    auto& scene = services_.scene;
    auto unchanged = [&] {
        if (!frontmost(pid))
            return false;
        try {
            const Session current = readSession(app, capture);
            return current.snapshot == baseline.snapshot && current.window == baseline.window &&
                   current.strip == baseline.strip;
        } catch (...) {
            return false;
        }
    };
    if (!unchanged())
        return false;
    (void)scene.perform(menu, "AXCancel");
    bool gone = !activeInsertMenu(app);
    for (int sleep = 1; sleep <= 8 && !gone; ++sleep) {
        pause(0.125, {});
        const auto open = activeInsertMenu(app);
        gone = !open;
        if (gone || sleep != 2)
            continue;
        // Some menus ignore the cancel: one Escape, only into the same menu and with no button held.
        const bool buttonHeld =
            scene.buttonDown(platform::MouseButton::left) || scene.buttonDown(platform::MouseButton::right);
        if (!unchanged() || !(*open == menu) || buttonHeld)
            return false;
        platform::KeyEvent escape{platform::VirtualKey::escape, true, 0, {}};
        scene.postKey(escape, pid);
        escape.down = false;
        scene.postKey(escape, pid);
    }
    return gone && unchanged();
}

void ProToolsInsertBridge::checkDSPTrack(const Session& session, const Plugin& plugin,
                                         const DAWInsertPlan& plan) {
    const auto& mode = session.mode;
    if (!mode.raw.empty())
        InsertLog::record(InsertOutcome::ignored, "Pro Tools DSP", plugin.name, DAWTarget::proTools,
                          plan.snapshot.trackName + ": " + ProToolsInsertMenu::joined(mode.raw, " · "));
    if (mode.dspMode != true)
        return;
    const auto cache = ProToolsPlugInCache::currentAllTypes(options_.cacheDirectory);
    if (!ProToolsPlugInCache::knowsDSP(cache) || ProToolsPlugInCache::entries(plugin, cache).empty() ||
        ProToolsPlugInCache::supportsDSP(plugin, cache))
        return;
    throw DAWInsertError::unavailable(
        ProToolsDSP::blockedMessage(plan.pluginName, plan.snapshot.trackName, mode, true));
}

std::string ProToolsInsertBridge::dspBlockedMessage(const Session& session, const Plugin& plugin,
                                                    const DAWInsertPlan& plan) {
    const auto cache = ProToolsPlugInCache::currentAllTypes(options_.cacheDirectory);
    const bool knownNative = ProToolsPlugInCache::knowsDSP(cache) &&
                             !ProToolsPlugInCache::entries(plugin, cache).empty() &&
                             !ProToolsPlugInCache::supportsDSP(plugin, cache);
    InsertLog::record(InsertOutcome::failed, "Pro Tools DSP", plugin.name, DAWTarget::proTools,
                      "Gesperrt auf " + plan.snapshot.trackName +
                          ". Ausgegraut: " + lastDisabledLeaf_.value_or("\u2013") +
                          " · Spur: " + ProToolsInsertMenu::joined(session.mode.raw, " · "));
    return ProToolsDSP::blockedMessage(plan.pluginName, plan.snapshot.trackName, session.mode, knownNative);
}

DAWInsertPlan ProToolsInsertBridge::entry(const Plugin& plugin, const std::vector<std::string>& categories,
                                          DAWTarget target, Pid pid, const Request& request,
                                          std::stop_token stop) {
    DAWInsertPlan plan;
    try {
        plan = insertEffectVerified(plugin, categories, target, pid, request, stop).plan;
    } catch (...) {
        restoreView(pid);
        throw;
    }
    restoreView(pid);
    return plan;
}

DAWInsertPlan ProToolsInsertBridge::insert(const Plugin& plugin, const std::vector<std::string>& categories,
                                           DAWTarget target, Pid pid, std::stop_token stop) {
    return entry(plugin, categories, target, pid, Request{}, stop);
}

DAWInsertPlan ProToolsInsertBridge::insert(const Plugin& plugin, const std::vector<std::string>& categories,
                                           DAWTarget target, Pid pid, ProToolsInsertSlot slot,
                                           std::stop_token stop) {
    Request request;
    request.slot = slot;
    return entry(plugin, categories, target, pid, request, stop);
}

DAWInsertPlan ProToolsInsertBridge::insert(const Plugin& plugin, const std::vector<std::string>& categories,
                                           DAWTarget target, Pid pid, DAWInsertVariant variant,
                                           std::stop_token stop) {
    Request request;
    request.variant = variant;
    return entry(plugin, categories, target, pid, request, stop);
}

ProToolsVariantChoice
ProToolsInsertBridge::availableVariants(const Plugin& plugin, const std::vector<std::string>& categories,
                                        Pid pid, bool automatic, std::optional<ProToolsInsertSlot> fixedSlot,
                                        const std::vector<Plugin>& installed, std::stop_token stop) {
    IntervalScope interval(insertTiming_, "Resolve track and placement");
    bool canRecheck = true;
    std::optional<PreActivationReading> previous;
    if (services_.permissions.accessibilityTrusted() && !frontmost(pid))
        previous = readFocusedInsertBeforeActivation(pid, installed, canRecheck, !fixedSlot, stop);
    const Element app = focusedApp(pid, stop);
    Session session = readSession(app);
    if (activeInsertMenu(app))
        throw DAWInsertError(DAWInsertError::Kind::changed);
    ProToolsVariantChoice choice;
    choice.pid = pid;
    choice.pluginID = plugin.id;
    choice.snapshot = session.snapshot;
    if (fixedSlot) {
        if (previous && !(previous->snapshot == session.snapshot))
            throw DAWInsertError(DAWInsertError::Kind::changed);
        DAWInsertPlanning::plan(plugin, DAWTarget::proTools, session.snapshot, categories, fixedSlot);
        choice.fixedSlot = fixedSlot;
        return choice;
    }
    // The anchor: what the user marked or opened, read before and after the activation. A re-check
    // inside may have read the session anew.
    const auto focused = focusedInsert(session, installed, canRecheck, true, stop);
    choice.snapshot = session.snapshot;
    choice.anchor = anchorAfterActivation(previous, focused, session.snapshot);
    choice.placements = ProToolsInsertPlacement::options(session.snapshot, choice.anchor);
    choice.anchorInventory = installed;
    if (automatic)
        return choice;
    const ProToolsInsertSlot probe = variantProbeSlot(session.snapshot, choice.placements);
    const DAWInsertPlan plan =
        DAWInsertPlanning::plan(plugin, DAWTarget::proTools, session.snapshot, categories, probe);
    const auto candidates = insertVariant::preferred(plan, std::nullopt);
    std::vector<DAWInsertVariant> found;
    std::exception_ptr last;
    try {
        const Element menu = openInsertMenu(session, int(plan.slotIndex), pid, stop);
        try {
            const auto matches = matchingPluginPaths(menu, plugin, plan, candidates, true, false, stop);
            for (const auto variant : candidates) {
                const auto match = matches.find(variant);
                if (match == matches.end())
                    continue;
                if (std::holds_alternative<MenuMatch>(match->second))
                    found.push_back(variant);
                else
                    last = std::make_exception_ptr(std::get<DAWInsertError>(match->second));
            }
        } catch (const CancellationError&) {
            throw;
        } catch (...) {
            last = std::current_exception();
        }
    } catch (const CancellationError&) {
        if (auto open = activeInsertMenu(app))
            dismissInsertMenu(*open, app, pid, session, {});
        throw;
    } catch (...) {
        last = std::current_exception();
    }
    if (auto open = activeInsertMenu(app))
        if (!dismissInsertMenu(*open, app, pid, session, {}))
            throw DAWInsertError(DAWInsertError::Kind::changed);
    checkCancelled(stop);
    if (!(readSession(app).snapshot == session.snapshot))
        throw DAWInsertError(DAWInsertError::Kind::changed);
    if (!found.empty()) {
        choice.variants = found;
        return choice;
    }
    if (last)
        std::rethrow_exception(last);
    throw DAWInsertError::unavailable("«" + plan.pluginName + "» ist im Pro-Tools-Menü für «" +
                                      session.snapshot.trackName + "» (" + session.snapshot.channel.rawValue +
                                      ") nicht verfügbar.");
}

ProToolsInsertSlot
ProToolsInsertBridge::variantProbeSlot(const DAWTrackSnapshot& snapshot,
                                       const std::vector<ProToolsInsertPlacement>& placements) {
    try {
        const auto plain = ProToolsInsertPlacement::options(snapshot, std::nullopt);
        if (!plain.empty())
            return plain.front().slot;
    } catch (...) {
    }
    if (placements.empty())
        throw DAWInsertError(DAWInsertError::Kind::noFreeSlot);
    const auto& first = placements.front();
    const ProToolsInsertSlot candidate = first.moves.empty() ? first.slot : first.moves.front().to;
    const auto index = std::size_t(candidate);
    if (index < snapshot.slots.size() && snapshot.slots[index].isEmpty())
        return candidate;
    throw DAWInsertError(DAWInsertError::Kind::changed);
}

ProToolsInsertBridge::Verified ProToolsInsertBridge::confirm(Element app, const DAWInsertPlan& plan,
                                                             DAWInsertVariant pressed, std::string& step,
                                                             std::stop_token stop,
                                                             const CaptureContext* capture) {
    for (int check = 0; check < ProToolsConfirmation::checks; ++check) {
        std::optional<DAWTrackSnapshot> reading;
        try {
            reading = readSession(app, capture).snapshot;
        } catch (...) {
            // Pro Tools may be busy loading the plug-in; the next check reads again.
        }
        step = ProToolsConfirmation::slotDescription(reading);
        if (reading) {
            switch (ProToolsConfirmation::judge(plan, pressed, *reading)) {
            case ProToolsConfirmation::Verdict::failed:
                throw DAWInsertError(DAWInsertError::Kind::unconfirmed);
            case ProToolsConfirmation::Verdict::confirmed:
                insertTiming_.event("Slot and chain confirmed");
                return {plan, *reading};
            case ProToolsConfirmation::Verdict::pending:
                break;
            }
        }
        if (check + 1 == ProToolsConfirmation::checks)
            break;
        pause(ProToolsConfirmation::pauseAfter(check), stop);
    }
    throw DAWInsertError(DAWInsertError::Kind::unconfirmed);
}

ProToolsInsertBridge::Verified
ProToolsInsertBridge::insertEffectVerified(const Plugin& plugin, const std::vector<std::string>& categories,
                                           DAWTarget target, Pid pid, const Request& request,
                                           std::stop_token stop) {
    using Kind = DAWInsertError::Kind;
    if (target != DAWTarget::proTools)
        throw DAWInsertError(Kind::unsupportedKind);
    IntervalScope interval(insertTiming_, "Insert AAX");

    // A. Preparation: nothing is open in Pro Tools yet, so failures simply pass on.
    const CaptureContext* capture = request.capture ? &*request.capture : nullptr;
    const Session first = request.checkedSession ? *request.checkedSession : [&] {
        const Element focused = focusedApp(pid, stop);
        return readSession(focused, capture);
    }();
    const Element app = first.app;
    if (request.intended && !(*request.intended == first.snapshot))
        throw DAWInsertError(Kind::changed);
    if (request.channelPolicy)
        request.channelPolicy->verify(first.snapshot);
    DAWInsertPlan plan =
        DAWInsertPlanning::plan(plugin, DAWTarget::proTools, first.snapshot, categories, request.slot);
    std::vector<DAWInsertVariant> variants =
        request.channelPolicy
            ? request.channelPolicy->variants(plan)
            : insertVariant::preferred(plan, capture ? DAWInsertVariant::native : request.variant);
    if (request.preserveChannel)
        std::erase(variants, DAWInsertVariant::monoToStereo);
    if (variants.empty())
        throw DAWInsertError::unavailable(
            "Diese Kanalvariante passt nicht zur Spur oder zu den nachfolgenden Inserts.");
    const Session preInsert = readSession(app, capture);
    DAWInsertion::validate(plan, preInsert.snapshot);
    if (!(preInsert.window == first.window) || !(preInsert.strip == first.strip))
        throw DAWInsertError(Kind::changed);
    if (activeInsertMenu(app))
        throw DAWInsertError(Kind::changed);
    // A capture in the user's own session checks the pinned track; one in its scratch copy needs
    // neither that nor the DSP check.
    if (capture && !capture->scratch)
        checkedSelection(app);
    if (!capture || !capture->scratch)
        checkDSPTrack(preInsert, plugin, plan);
    lastDisabledLeaf_.reset();

    std::string step = "Insert-Menü öffnen";
    bool pressed = false;
    try {
        const Element menu = openInsertMenu(preInsert, plan.slotIndex, pid, stop);
        insertTiming_.event("Insert menu opened");

        // B. The row.
        step = "Plugin-Pfad lesen";
        std::optional<MenuMatch> match;
        if (request.placementProbe && variants.size() == 1 &&
            variants.front() == request.placementProbe->mode &&
            revalidatedVendorRow(*request.placementProbe, menu, plugin, plan))
            match = request.placementProbe;
        if (!match) {
            const bool adaptChannel =
                !capture && (!request.variant.has_value() || request.intended.has_value());
            try {
                match = findPath(menu, plugin, plan, variants, adaptChannel, stop);
            } catch (const DAWInsertError& failure) {
                const bool notFound = failure.kind() == Kind::pluginNotFound;
                if (notFound && !capture &&
                    (preInsert.mode.dspMode == true ||
                     (lastDisabledLeaf_ && ProToolsPlugInCache::knowsDSP(ProToolsPlugInCache::currentAllTypes(
                                               options_.cacheDirectory)))))
                    throw DAWInsertError::unavailable(dspBlockedMessage(preInsert, plugin, plan));
                if (request.allowSearch && (notFound || failure.kind() == Kind::ambiguous)) {
                    auto handoff = openSearch(menu, preInsert, pid, plan, plugin, variants, stop);
                    if (handoff)
                        throw *handoff;
                    if (notFound)
                        throw DAWInsertError::unavailable(ProToolsInsertMenu::notInInsertMenu(plan));
                    throw;
                }
                if (notFound && !capture)
                    throw DAWInsertError::unavailable(ProToolsInsertMenu::notInInsertMenu(plan));
                throw;
            }
        }
        plan.menuName = match->name;
        plan.variant = match->mode;
        insertTiming_.event("Menu item identified");
        if (!match->path.empty()) {
            const auto label =
                ProToolsMenuIdentity::insertProductLabel(match->path.back(), plan, match->mode);
            if (label && *label != match->name)
                plan.proToolsAssignmentNames.push_back(*label);
        }
        if (request.channelPolicy)
            request.channelPolicy->confirm(match->mode, plan.snapshot);

        // C. Whether every middle level gets its own step.
        const auto& path = match->path;
        const std::size_t n = path.size();
        const auto cache = ProToolsPlugInCache::current(options_.cacheDirectory);
        const bool stepwise =
            (n == 3 &&
             (ProToolsPlugInCache::headings(ProToolsPlugInCache::categoryMask(plugin, cache)).size() > 1 ||
              ProToolsMenuIdentity::effectCategory(path[1]).has_value())) ||
            ProToolsMenuIdentity::opensLindellCategory(path, plugin) || n >= 4;

        // D. Down the menu, re-reading the track before every level.
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0 && i + 1 < n && !stepwise)
                continue;
            const std::string& title = path[i];
            step = "Spur prüfen vor Schritt " + std::to_string(i + 1) + ": " + title;
            const Session current = readSession(app, capture);
            DAWInsertion::validate(plan, current.snapshot);
            checkCancelled(stop);
            if (!(current.window == preInsert.window) || !(current.strip == preInsert.strip) ||
                !frontmost(pid))
                throw DAWInsertError(Kind::changed);
            step = "Sichtbaren Eintrag auflösen: " + title;
            const auto open = activeInsertMenu(app);
            if (!open)
                throw DAWInsertError(Kind::changed);
            const std::vector<std::string> prefix(path.begin(), path.begin() + std::ptrdiff_t(i + 1));
            step = "Eintrag wählen: " + title;
            if (i + 1 < n) {
                const Element row = revealSubmenu(prefix, *open, preInsert, pid, stop, capture);
                waitForSubmenu(row, pid, stop);
                continue;
            }
            const Element row =
                ProToolsInsertMenu::resolveMenuPath(path, *open, [this](Element e) { return menuRows(e); });
            if (enabled(row) == false)
                throw DAWInsertError(Kind::changed);
            insertTiming_.event("Dispatch to Pro Tools");
            try {
                perform(row);
            } catch (const DAWInsertError&) {
                // Pro Tools may take the row even when it reports otherwise; the slot tells.
            }
            pressed = true;
        }

        // E. Confirmation.
        pause(0.05, stop);
        return confirm(app, plan, match->mode, step, stop, capture);
    } catch (const ProToolsSearchHandoff&) {
        throw;
    } catch (...) {
        const auto failure = std::current_exception();
        if (pressed) {
            insertTiming_.event("Insert awaiting host confirmation");
            throw DAWInsertError(Kind::unconfirmed);
        }
        if (auto open = activeInsertMenu(app)) {
            const bool closed = dismissInsertMenu(*open, app, pid, preInsert, {}, capture);
            if (capture && !closed)
                throw ProToolsCaptureStop(
                    std::string("AAX-Scan gestoppt: Das Insert-Menü konnte nicht geschlossen "
                                "werden. Prüfe die geöffnete Session und starte die Aufnahme "
                                "erneut."));
        }
        try {
            std::rethrow_exception(failure);
        } catch (const DAWInsertError& error) {
            if (error.kind() == Kind::confirmMonoToStereo)
                throw;
        } catch (...) {
        }
        InsertLog::record(InsertOutcome::failed, "Pro Tools Diagnose", plugin.name, DAWTarget::proTools,
                          "Schritt: " + step + " · " + exceptionText(failure, "?"));
        std::rethrow_exception(failure);
    }
}

} // namespace qel
