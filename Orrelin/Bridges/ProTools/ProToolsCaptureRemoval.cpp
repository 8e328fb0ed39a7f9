// Taking a capture's temporary insert out again: "no insert" through the slot's own menu, then
// polls until the track reads exactly as it did before the insert. It runs to its end even when the
// capture is cancelled, and its failure names the step for the user to check.

#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/ProTools/ProToolsCaptureStop.h"
#include "PluginCore/Support/ExceptionText.h"

#include <exception>

namespace qel {

void ProToolsInsertBridge::removeAfterCapture(const DAWInsertPlan& plan, const CaptureContext& context,
                                              Element app, Pid pid) {
    std::string step = "Belegung prüfen";
    try {
        removeTemporaryInsert(plan, context, app, pid, step);
    } catch (...) {
        throw ProToolsCaptureStop(
            "AAX-Scan gestoppt: Prüfe Insert " + plan.slotLabel() + " auf «" + plan.snapshot.trackName +
            "» in Pro Tools. Der temporäre Effekt konnte nicht eindeutig entfernt "
            "werden. Prüfschritt: " +
            step + ". " + exceptionText(std::current_exception(), "Unbekannter Fehler."));
    }
}

void ProToolsInsertBridge::removeTemporaryInsert(const DAWInsertPlan& plan, const CaptureContext& context,
                                                 Element app, Pid pid, std::string& step) {
    // Its own stop token: the capture's cancellation does not reach the removal.
    const std::stop_token untouched;
    const Session session = readSession(app, context);
    ProToolsMenuIdentity::validateTemporaryInsert(plan, session.snapshot);
    if (!frontmost(pid) || activeInsertMenu(app))
        throw DAWInsertError(DAWInsertError::Kind::changed);

    step = "Insert-Menü öffnen";
    struct CloseMenu {
        ProToolsInsertBridge& bridge;
        Element app;
        Pid pid;
        ~CloseMenu() {
            if (!bridge.frontmost(pid))
                return;
            if (auto open = bridge.activeInsertMenu(app))
                bridge.services_.scene.perform(*open, "AXCancel");
        }
    } closeMenu{*this, app, pid};
    const Element menu = openInsertMenu(session, plan.slotIndex, pid, untouched);
    const Session opened = readSession(app, context);
    ProToolsMenuIdentity::validateTemporaryInsert(plan, opened.snapshot);
    const auto active = activeInsertMenu(app);
    if (!(opened.window == session.window) || !(opened.strip == session.strip) || !frontmost(pid) ||
        !active || !(*active == menu))
        throw DAWInsertError(DAWInsertError::Kind::changed);

    step = "«no insert» auswählen";
    perform(
        ProToolsInsertMenu::resolveMenuPath({"no insert"}, menu, [this](Element e) { return menuRows(e); }));

    step = "Leeren Insert bestätigen";
    for (int attempt = 0; attempt < 30; ++attempt) {
        pause(0.16, untouched);
        try {
            if (readSession(app, context).snapshot == plan.snapshot)
                return;
        } catch (...) {
            // Pro Tools may still be unloading the plug-in; the next attempt reads again.
        }
    }
    throw DAWInsertError(DAWInsertError::Kind::unconfirmed);
}

} // namespace qel
