/*
 * Runs an insert into Reason from the first checks to the proof that the effect arrived. It
 * refuses early on anything unsuitable, finds the song and its mixer window, reads the selected
 * strip and takes the rack chain as a baseline. Depending on a previous chain effect, a marked
 * card or a selected master, it then uses a rack menu, or else the Create menu. A second reading
 * of the chain must show the old devices plus exactly the new one. For several effects the same
 * path runs once per effect, each getting the slot of the one before.
 */
#include "Orrelin/Bridges/Reason/ReasonInsertBridge.h"

#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/ChainInsertFailure.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/Insert/InsertLog.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/ProTools/DAWInsertPlanning.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/PropertyList.h"

#include <chrono>
#include <filesystem>

namespace qel {

using Error = DAWInsertError;
using RVS = ReasonVisualState;
using platform::Pid;

const char* const ReasonInsertBridge::versionMessage =
    "Die Reason-Vorschau unterstützt Reason 14.1.0 (Build 20457).";
const char* const ReasonInsertBridge::dialogMessage =
    "Reason zeigt ein Dialogfenster. Schliesse es zuerst und klicke dann erneut.";
const char* const ReasonInsertBridge::markedCardMessage =
    "Die markierte Rack-Karte lässt sich keinem Insert-Platz eindeutig zuordnen. Zeige die gesamte "
    "VST3-Kette des "
    "gewählten Kanals im separaten Rack und klicke auf eine Karte. Für einen Insert am Ende klicke im "
    "Hauptmixer "
    "auf den Kanal.";

namespace {

// The length is tested first, because the subtraction would wrap around for a text shorter than
// the suffix.
bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The version of the running Reason's bundle, when it is Reason.
std::optional<std::string> reasonVersion(platform::Workspace& workspace, Pid pid) {
    for (const auto& app : workspace.running()) {
        // Terminated entries are skipped, so an old entry with the same process id cannot decide
        // the answer.
        if (app.pid != pid || app.terminated)
            continue;
        // The live entry with this process id settles the question: if its bundle is not Reason's,
        // the search does not go on.
        if (!app.bundleID || *app.bundleID != daw::bundleID(DAWTarget::reason) || !app.bundlePath)
            return std::nullopt;
        try {
            // The read is limited to 1 MiB, and a file that cannot be read or parsed ends as an
            // unknown version, which the caller refuses.
            const auto info = plist::parse(files::readBounded(
                std::filesystem::path(*app.bundlePath) / "Contents/Info.plist", {.maxBytes = 1 << 20}));
            const auto* dictionary = info.dictionary();
            const auto* version =
                dictionary ? plist::findString(*dictionary, "CFBundleShortVersionString") : nullptr;
            if (version)
                return *version;
        } catch (const std::exception&) {
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

ReasonInsertBridge::ReasonInsertBridge(Services services) : services_(services) {}

// A sleep cut short by the stop token becomes CancellationError, so callers need no check of their
// own after waiting.
void ReasonInsertBridge::wait(double seconds, std::stop_token stop) {
    if (!services_.clock.sleep(
            std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(seconds)),
            stop))
        throw CancellationError();
}

// The horizontal position tells two channels with the same name apart. Vertical position and
// height are left out, so a difference there does not count as another strip.
bool ReasonInsertBridge::sameStrip(const Mixer& a, const Mixer& b) {
    return a.name == b.name && a.isMaster == b.isMaster && a.strip.x == b.strip.x &&
           a.strip.width == b.strip.width;
}

// Activates and raises once, then checks the focus up to 16 times at 0.065 second intervals, about
// one second in all. Only DAWInsertError is retried.
void ReasonInsertBridge::focusRetry(const Window& window, Element ax, std::stop_token stop) {
    services_.workspace.activate(window.pid);
    services_.scene.perform(window.element, "AXRaise");
    for (int attempt = 0; attempt < 16; ++attempt) {
        try {
            ensureFocused(window, ax);
            return;
        } catch (const DAWInsertError&) {
        }
        wait(0.065, stop);
    }
    throw RVS::mixerError();
}

void ReasonInsertBridge::reject(const std::string& message) {
    InsertLog::record(InsertOutcome::ignored, diagnoseSource, std::nullopt, DAWTarget::reason, message);
    throw Error::unavailable(markedCardMessage);
}

DAWInsertPlan ReasonInsertBridge::insert(const Plugin& plugin, const std::vector<std::string>& categories,
                                         DAWTarget target, Pid pid, std::stop_token stop) {
    if (target != DAWTarget::reason)
        throw Error(Error::Kind::incompatible);
    // Without a previous effect, a card marked by the user may decide the place.
    return insert(plugin, categories, pid, std::nullopt, stop);
}

// Inserts the effects one at a time, each with its own full check, and hands the slot of the last
// one to the next. If the first lands in slot 2, the second is meant for slot 3. Effects already
// inserted stay in the song when a later one fails.
DAWInsertPlan ReasonInsertBridge::insertChain(const std::vector<ChainEffect>& effects, Pid pid,
                                              std::stop_token stop) {
    if (effects.empty())
        throw Error(Error::Kind::unsupportedKind);
    std::optional<DAWInsertPlan> last;
    const int total = int(effects.size());
    for (int i = 0; i < total; ++i) {
        const auto& effect = effects[std::size_t(i)];
        // The index doubles as the number of effects already inserted: a stop noticed at index 2
        // of 4 means that two are in place.
        if (stop.stop_requested()) {
            CancellationError cancelled;
            throw ChainInsertFailure(i, total, effect.plugin.name, std::make_exception_ptr(cancelled),
                                     cancelled.what());
        }
        std::optional<int> after;
        if (last)
            after = last->slotIndex;
        try {
            last = insert(effect.plugin, effect.categories, pid, after, stop);
        } catch (const std::exception& e) {
            throw ChainInsertFailure(i, total, effect.plugin.name, std::current_exception(), e.what());
        }
    }
    // There is a value here, because an empty list was refused above and every failure leaves the
    // loop by an exception.
    return *last;
}

// Prepares, acts once and verifies. Up to the menu press an error means that no effect was chosen;
// after it, failures are reported as unconfirmed. A given chainAfter is the slot of the previous
// chain effect and makes the method ignore a marked card.
DAWInsertPlan ReasonInsertBridge::insert(const Plugin& plugin, const std::vector<std::string>& categories,
                                         Pid pid, std::optional<int> chainAfter, std::stop_token stop) {
    auto& scene = services_.scene;
    // Checks that touch nothing.
    if (!DAWInsertion::supports(plugin, DAWTarget::reason))
        throw Error(Error::Kind::incompatible);
    if (!DAWInsertion::supportsAudioEffect(plugin, categories))
        throw Error(Error::Kind::unsupportedKind);
    if (!services_.permissions.accessibilityTrusted())
        throw Error(Error::Kind::permission);
    if (!services_.permissions.screenCapturePreflight())
        throw Error(Error::Kind::reasonScreenRecording);
    // The comparison is exact and an unknown version fails it too, since the reading depends on
    // how this one version draws its windows.
    if (reasonVersion(services_.workspace, pid) != std::optional<std::string>(supportedVersion))
        throw Error::unavailable(versionMessage);

    const Element ax = scene.application(pid);
    scene.setMessagingTimeout(ax, 0.8);
    const auto windows = elements(ax, "AXWindows");
    for (const auto& w : windows) {
        const std::string subrole = string(w, "AXSubrole");
        const auto modal = scene.attribute(w, "AXModal");
        // A window counts as a dialog by its subrole or by its modal flag; a missing flag counts
        // as not modal.
        if (subrole == "AXDialog" || subrole == "AXSystemDialog" ||
            (modal && *modal == platform::AXValue(true)))
            throw Error::unavailable(dialogMessage);
    }

    // The song and its main mixer.
    std::vector<Element> candidates;
    // This list runs parallel to the candidates, so the index of a title also finds its window.
    std::vector<std::string> titles;
    for (const auto& w : windows) {
        const std::string title = string(w, "AXTitle");
        if (!title.empty() && !endsWith(title, " (Rack)")) {
            candidates.push_back(w);
            titles.push_back(title);
        }
    }
    const auto names = mixerTitles(titles);
    if (!names)
        throw RVS::mixerError();
    const auto& [song, mixerTitle] = *names;
    std::optional<Element> mixerWindow;
    for (std::size_t i = 0; i < candidates.size() && !mixerWindow; ++i)
        if (titles[i] == mixerTitle)
            mixerWindow = candidates[i];
    if (!mixerWindow)
        throw RVS::mixerError();
    // A sheet attached to the mixer window would receive the input meant for the mixer.
    for (const auto& child : elements(*mixerWindow, "AXChildren"))
        if (string(child, "AXRole") == "AXSheet")
            throw RVS::mixerError();
    const auto identified = identify(*mixerWindow, pid, stop);

    // A card the user marked in the focused rack window.
    std::optional<Anchor> anchor;
    std::optional<Mixer> mixerBefore;
    // Within a chain the previous effect sets the place, so the user's mark matters for the first
    // effect only.
    if (!chainAfter) {
        const auto focused = element(ax, "AXFocusedWindow");
        if (focused && string(*focused, "AXTitle") == song + " (Rack)") {
            if (identified) {
                try {
                    // The mixer is read before the rack loses its focus. If that fails the value
                    // stays empty, and focusedCard then rejects a marked card but still accepts a
                    // rack without one.
                    mixerBefore = RVS::mixer(capture(*identified, stop).image, reader(stop));
                } catch (const DAWInsertError&) {
                } catch (const platform::CaptureError&) {
                } catch (const platform::TextRecognitionError&) {
                }
            }
            anchor = focusedCard(song, mixerBefore, pid, ax, stop);
        }
    }

    // The main mixer in front.
    Window project;
    // If song and mixer share one window, it has to be identified already. A separate mixer window
    // may still be hidden, so the other branch raises it and tries to identify it up to six times.
    if (identified || mixerTitle == song) {
        if (!identified)
            throw RVS::mixerError();
        project = *identified;
        // The rack title is built from song(), which would return the mixer window's own title
        // without this value.
        project.projectTitle = song;
        focusRetry(project, ax, stop);
    } else {
        services_.workspace.activate(pid);
        scene.perform(*mixerWindow, "AXRaise");
        std::optional<Window> found;
        for (int attempt = 0; attempt < 6 && !found; ++attempt) {
            wait(0.08, stop);
            found = identify(*mixerWindow, pid, stop);
        }
        if (!found)
            throw RVS::mixerError();
        project = *found;
        project.projectTitle = song;
        focusRetry(project, ax, stop);
    }

    auto [shot, selection] = visibleMixer(project, ax, stop);

    if (anchor) {
        // The strip must be the one seen while the rack had the focus, otherwise the marked card
        // may belong to another channel.
        if (!mixerBefore || !sameStrip(*mixerBefore, selection))
            reject("Markierung abgelehnt: Mixerkanal vor/nach Rack-Auswahl verschieden");
        if (!selection.isMaster) {
            // Both full names are read through the inline editor, so names shortened on screen
            // cannot pass for equal. The master is left out, as its anchor took the name from the
            // mixer.
            const std::string name =
                readName({shot.frame.x + selection.strip.center().x, shot.frame.y + selection.strip.y + 36},
                         project, ax, stop);
            if (name != anchor->track)
                reject("Markierung abgelehnt: Spurname im Rack passt nicht");
        }
    }

    // This reading is the baseline for the placement and for the proof at the end.
    const RackChain before = readChain(project, selection, ax, std::nullopt, stop);
    const int n = int(before.devices.size());
    // Four existing effects still pass, as the new one makes five.
    if (n > 4)
        throw Error::unavailable(
            "«" + selection.name + "» hat schon " + std::to_string(n) +
            " Insert-Effekte. Vellumo kann in Reason bis zu fünf Effekte pro Kanal prüfen und "
            "setzt deshalb keinen weiteren ein.");

    DAWTrackSnapshot snapshot;
    snapshot.sessionID = std::to_string(project.id);
    // Position and name together form the id: a strip at x 240 named Bass becomes "240:Bass".
    snapshot.trackID = std::to_string(static_cast<long long>(selection.strip.x)) + ":" + selection.name;
    snapshot.trackName = selection.name;
    snapshot.selectedTrackCount = 1;
    snapshot.channel = DAWChannel::hostManaged();
    for (const auto& d : before.devices)
        snapshot.slots.push_back(DAWSlotState::occupied(d.name));
    // One empty slot after the devices stands for the end of the chain.
    snapshot.slots.push_back(DAWSlotState::empty());
    DAWInsertPlan plan =
        DAWInsertPlanning::plan(plugin, DAWTarget::reason, snapshot, categories, std::nullopt);

    // The one action that changes the song.
    std::string chosen;
    bool rackChoice = true;
    // This branch is needed only if something follows the previous effect. With three devices and
    // a previous slot of 1, the new one goes to slot 2; with a previous slot of 2, the branches
    // below append at the end.
    if (chainAfter && *chainAfter < n - 1) {
        const auto card = RVS::card(*chainAfter, before.capture.image, selection.isMaster);
        if (!card)
            throw RVS::rackError();
        plan.slotIndex = *chainAfter + 1;
        chosen = dispatchAfterCard(plan, selection, project, before, *card, ax, stop);
    } else if (anchor) {
        // The rack may show the chain at another height than when the card was marked, so the card
        // is looked up in the new screenshot.
        const auto located = RVS::locate(anchor->card, anchor->capture.image, before.capture.image,
                                         before.devices, selection.isMaster);
        if (!located)
            reject("Markierung abgelehnt: Karte keinem Platz zugeordnet");
        plan.slotIndex = located->index + 1;
        // The offset moves the card into the coordinates of the new screenshot: a top of 300 with
        // an offset of 40 becomes 260.
        const SelectedCard card{anchor->card.top - located->offset, anchor->card.bottom - located->offset};
        chosen = dispatchAfterCard(plan, selection, project, before, card, ax, stop);
    } else if (selection.isMaster) {
        chosen = dispatchMaster(plan, selection, project, before, ax, stop);
    } else {
        rackChoice = false;
        closeRack(project, ax, stop);
        focusRetry(project, ax, stop);
        // Closing the rack and changing focus take time, so the strip is read once more right
        // before the menu acts on the selected channel.
        const Mixer now = RVS::mixer(capture(project, stop).image, reader(stop));
        if (!sameStrip(now, selection) || now.isMaster)
            throw Error(Error::Kind::changed);
        const auto menuBar = element(ax, "AXMenuBar");
        if (!menuBar)
            throw Error(Error::Kind::pluginNotFound);
        // The menu is looked up by its German or English title.
        const Element create =
            menuNode(elements(*menuBar, "AXChildren"), {"Erzeugen", "Create"}, "AXMenuBarItem");
        const auto [entry, name] = effectMenuItem(plan, menuChildren(create));
        ensureFocused(project, ax);
        // After this check comes the press, and from then on a stop can no longer be reported as a
        // plain cancellation.
        if (stop.stop_requested())
            throw CancellationError();
        if (scene.perform(entry, "AXPress") != platform::AXError::success)
            throw Error(Error::Kind::unconfirmed);
        chosen = name;
    }

    plan.menuName = chosen;
    // Reason gets 0.7 seconds to load the effect. A stop during this pause is reported as
    // unconfirmed, because the press has already happened.
    if (!services_.clock.sleep(std::chrono::milliseconds(700), stop))
        throw Error(Error::Kind::unconfirmed);

    // From here on the effect may be in the song: every failure is `unconfirmed`.
    const int s = plan.slotIndex;
    try {
        // The focus must still be where the choice was made: in the rack window for a rack menu,
        // in the project window for the Create menu.
        ensureFocused(rackChoice ? before.window : project, ax);
        const RackChain after = readChain(project, selection, ax, ExpectedDevice{chosen, s}, stop);
        // The range check on the slot comes before it is used as an index and iterator offset
        // below.
        bool confirmed = int(after.devices.size()) == n + 1 && s >= 0 && s < n + 1;
        if (confirmed) {
            const Device& added = after.devices[std::size_t(s)];
            std::vector<Device> others = after.devices;
            // Taking the new device out must leave the old chain: for slot 1, A, X, B becomes A, B
            // again. This also reveals a device that was replaced or moved.
            others.erase(others.begin() + s);
            confirmed = added.isVST3 && Plugin::normalized(added.name) == Plugin::normalized(chosen) &&
                        RVS::preservesDevices(before.devices, others);
        }
        if (!confirmed)
            throw Error(Error::Kind::unconfirmed);
    } catch (...) {
        throw Error(Error::Kind::unconfirmed);
    }
    // Counts the devices now behind the new one: with three before and slot 1, two have moved; at
    // the end of the chain it is 0.
    plan.shiftedEffectCount = n - s;
    return plan;
}

} // namespace qel
