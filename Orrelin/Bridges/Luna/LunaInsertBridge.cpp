// The LUNA insert: checks, the anchor behind the marked effect, the slot probed through context
// menus, the browser search, the confirmation from the slot's menu header, the move into place,
// and chains of such inserts.

#include "Orrelin/Bridges/Luna/LunaInsertBridge.h"

#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Bridges/Luna/LunaInsertTexts.h"
#include "PluginCore/Bridges/Luna/LunaNames.h"
#include "PluginCore/Insert/ChainInsertFailure.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/Insert/InsertLog.h"
#include "PluginCore/ProTools/DAWInsertPlanning.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>

namespace qel {

using Kind = DAWInsertError::Kind;
using platform::VirtualKey::deleteKey;
using platform::VirtualKey::escape;
using platform::VirtualKey::returnKey;

namespace {

// Loads one plugin or a chain of them into LUNA's slots and reports the landing place in a
// DAWInsertPlan. Both public inserts lead to insertEffect, and a chain passes each landing slot on
// as the next anchor. insertEffect probes for a free slot, presses Assign while that slot's menu
// is still open, searches the browser and reads the slot's menu header back. If the slot right
// behind the anchor was taken, the plugin is loaded into the last slot and dragged up.
struct Anchor {
    std::string track;
    // Counted from zero, unlike the numbers in LUNA's titles and menu headers, which start at one.
    int slot = 0;
};

// A failed read or a value of another type counts as false, so a window whose AXModal cannot be
// read is not taken for a modal one.
bool isTrue(const platform::Expected<platform::AXValue, platform::AXError>& value) {
    return value && value->get<bool>() && *value->get<bool>();
}

} // namespace

DAWInsertPlan LunaInsertBridge::insert(const Plugin& plugin, const std::vector<std::string>& categories,
                                       DAWTarget target, Pid pid, std::stop_token stop) {
    if (target != DAWTarget::luna)
        throw DAWInsertError(Kind::unsupportedKind);
    return insertEffect(plugin, categories, pid, std::nullopt, stop);
}

DAWInsertPlan LunaInsertBridge::insertChain(const std::vector<ChainEffect>& effects, Pid pid,
                                            std::stop_token stop) {
    if (effects.empty())
        throw DAWInsertError(Kind::unsupportedKind);
    const int total = int(effects.size());
    std::optional<DAWInsertPlan> previous;
    for (int i = 0; i < total; ++i) {
        const auto& effect = effects[std::size_t(i)];
        try {
            // Checking inside the try block makes a cancellation arrive as a ChainInsertFailure
            // too, with the position reached.
            if (stop.stop_requested())
                throw CancellationError();
            // The slot is the one the previous effect finally holds, after any move. If it landed
            // in slot 2, the next one aims for slot 3.
            auto after = previous ? std::optional(previous->slotIndex) : std::nullopt;
            previous = insertEffect(effect.plugin, effect.categories, pid, after, stop);
        } catch (const std::exception& e) {
            // Effects inserted earlier stay in place; the index i tells how many there are. A
            // failure at the third of five reports 2 and 5.
            throw ChainInsertFailure(i, total, effect.plugin.name, std::current_exception(), e.what());
        }
    }
    // The list is not empty and each pass either stores a plan or throws, so previous holds a
    // value here.
    return *previous;
}

luna::Strip LunaInsertBridge::stillPlanned(Element window, const std::string& track,
                                           std::initializer_list<int> indices) {
    // This reads the strip without pressing the Focus Channel command, so a strip that has gone
    // counts as a change instead of being brought back.
    auto strip = readStrip(window);
    if (!strip || strip->track != track || std::any_of(indices.begin(), indices.end(), [&](int slot) {
            return std::size_t(slot) >= strip->slots.size();
        }))
        throw DAWInsertError(Kind::changed);
    return *strip;
}

DAWInsertPlan LunaInsertBridge::insertEffect(const Plugin& plugin, const std::vector<std::string>& categories,
                                             Pid pid, std::optional<int> chainAfter, std::stop_token stop) {
    auto& scene = services_.scene;
    // Checks and preparation: nothing is pressed or typed before the strip is read.
    if (!DAWInsertion::supports(plugin, DAWTarget::luna))
        throw DAWInsertError(Kind::incompatible);
    if (!DAWInsertion::supportsAudioEffect(plugin, categories))
        throw DAWInsertError(Kind::unsupportedKind);
    if (!services_.permissions.accessibilityTrusted())
        throw DAWInsertError(Kind::permission);
    auto running = services_.workspace.running(std::nullopt);
    // The pid is looked up again among the running applications, since its process may have quit
    // or the number may belong to another one.
    auto app = std::find_if(running.begin(), running.end(), [&](const auto& a) { return a.pid == pid; });
    if (app == running.end() || app->bundleID != daw::bundleID(DAWTarget::luna))
        throw DAWInsertError(Kind::changed);

    const Element application = scene.application(pid);
    scene.setMessagingTimeout(application, 1.0);
    const auto windows = elements(application, "AXWindows");
    // An open dialog would take the keys and clicks meant for the strip, so it ends the insert
    // before LUNA is activated.
    for (auto window : windows) {
        auto subrole = string(window, "AXSubrole");
        if (subrole == "AXDialog" || subrole == "AXSystemDialog" ||
            isTrue(scene.attribute(window, "AXModal")))
            throw DAWInsertError::unavailable(luna::messages::dialogOpen);
    }
    // The main window's title is read before the project window is raised below, because raising
    // can make that window the main one and hide which editor was marked.
    std::optional<luna::EditorTitle> marked;
    if (auto main = element(application, "AXMainWindow"))
        marked = luna::editorTitle(string(*main, "AXTitle"));
    auto project = std::find_if(windows.begin(), windows.end(),
                                [&](Element w) { return string(w, "AXTitle") == "LUNA"; });
    if (project == windows.end())
        throw DAWInsertError::unavailable(luna::messages::noProjectWindow);
    const Element window = *project;

    if (services_.workspace.frontmost() != pid)
        services_.workspace.activate(pid);
    (void)scene.perform(window, "AXRaise");
    pause(0.15, stop);
    luna::Strip strip = focusStrip(window, application, stop);
    if (openBrowser(window)) {
        closeBrowser(window);
        pause(0.25, stop);
        if (openBrowser(window))
            throw DAWInsertError::unavailable(luna::messages::browserStillOpen);
        // Closing the browser can change the window's layout, so the strip with its slot frames is
        // read again.
        strip = focusStrip(window, application, stop);
    }
    const int n = int(strip.slots.size());

    // In a chain the previous effect's slot takes precedence over the marked editor. The marked
    // number counts from one, so number 3 becomes slot 2.
    std::optional<Anchor> anchor;
    if (chainAfter)
        anchor = Anchor{strip.track, *chainAfter};
    else if (marked)
        anchor = Anchor{marked->track, marked->number - 1};
    if (anchor) {
        if (anchor->track != strip.track)
            throw DAWInsertError::unavailable(luna::editorOnOtherTrack(anchor->track, strip.track));
        // The anchor needs at least one slot behind it. With five slots, anchor slot 3 passes and
        // slot 4 is refused.
        if (!(anchor->slot < n - 1))
            throw DAWInsertError::unavailable(luna::insertNotShown(anchor->slot + 1, strip.track));
    }

    // The "Assign" entry of the slot's menu when the slot is free; the menu then stays open.
    auto freePlace = [&](int slot) -> std::optional<Element> {
        // contextMenu throws rather than returning an empty list, so front() has an entry to refer
        // to.
        auto entries = contextMenu(strip.slots[std::size_t(slot)], pid, application, stop);
        if (luna::isEmptySlotHeader(string(entries.front(), "AXTitle"), slot + 1))
            for (auto entry : entries)
                if (text::startsWith(string(entry, "AXTitle"), "Assign"))
                    return entry;
        // The menu of an occupied slot is closed, with time to vanish, before the next right
        // click.
        pressKey(escape, pid);
        pause(0.12, stop);
        return std::nullopt;
    };

    // actual is the slot the plugin is loaded into, wanted the one it should end up in. They
    // differ only when the slot behind the anchor is taken.
    int actual = 0, wanted = 0;
    std::optional<Element> assign;
    if (anchor) {
        const int behind = anchor->slot + 1;
        assign = freePlace(behind);
        actual = wanted = behind;
        if (!assign) {
            if (behind == n - 1)
                throw DAWInsertError::unavailable(luna::noRoomBehindMarked(strip.track));
            // The last slot serves as a stopover. With six slots and the anchor at 1, slot 2 is
            // tried first; if it is taken, actual becomes 5 while wanted stays 2.
            assign = freePlace(n - 1);
            actual = n - 1;
            if (!assign)
                throw DAWInsertError::unavailable(luna::noRoomBehindMarked(strip.track));
        }
    } else {
        assign = freePlace(n - 1);
        actual = wanted = n - 1;
        if (!assign) {
            if (n == 1)
                throw DAWInsertError::unavailable(luna::noFreeSlot(strip.track));
            // The last slot has just been tried, so the search runs from the top to n - 2. It
            // stops at the first free slot, leaving that menu open and both indices pointing to
            // it.
            for (int slot = 0; slot <= n - 2 && !assign; ++slot) {
                assign = freePlace(slot);
                actual = wanted = slot;
            }
            if (!assign)
                throw DAWInsertError::unavailable(luna::noFreeSlot(strip.track));
        }
    }

    DAWInsertPlan plan;
    try {
        plan = DAWInsertPlanning::plan(plugin, DAWTarget::luna, luna::snapshot(pid, strip, actual),
                                       categories, std::nullopt);
    } catch (...) {
        // The slot's menu is still open from the probing, so it is closed before the error travels
        // on.
        pressKey(escape, pid);
        throw;
    }
    plan.slotIndex = actual;
    plan.menuName = plugin.name;
    (void)scene.perform(*assign, "AXPress");

    // The browser search.
    const int number = actual + 1;
    if (!waitForBrowser(window, strip.track, number, stop))
        throw DAWInsertError::unavailable(luna::browserNotOpened(number, strip.track));
    const auto terms = luna::searchTerms(plugin);
    // The browser is already open at this point and has to be closed before giving up.
    if (terms.empty()) {
        closeBrowser(window);
        throw DAWInsertError::unavailable(luna::notInBrowser(plugin.name));
    }
    bool hits = false;
    const std::string* previous = nullptr;
    for (const auto& term : terms) {
        // Keys go to the process, not to a field, so with the browser closed the term would reach
        // whatever else has the focus.
        if (!openBrowser(window))
            throw DAWInsertError(Kind::changed);
        // The previous term is deleted by visible characters, not bytes: "Café" with a separate
        // accent takes six bytes but four presses.
        if (previous)
            for (std::size_t k = text::graphemeCount(*previous); k > 0; --k)
                pressKey(deleteKey, pid);
        type(term, pid);
        // The pointer refers into terms, which stays unchanged for the rest of the method.
        previous = &term;
        if (waitForHits(window, stop)) {
            hits = true;
            break;
        }
    }
    if (!hits) {
        closeBrowser(window);
        throw DAWInsertError::unavailable(luna::notInBrowser(plugin.name));
    }

    // Loading, then the slot's menu header names what LUNA loaded.
    pressKey(returnKey, pid);
    // An editor window for this track and number shows that something was loaded; which plugin it
    // is comes from the menu header below.
    if (!waitForEditor(application, strip.track, number, stop)) {
        closeBrowser(window);
        throw DAWInsertError(Kind::pluginNotFound);
    }
    pause(0.4, stop);
    bool confirmed = false;
    // A strip that is too short or a menu that cannot be opened uses up one attempt. A header that
    // was read settles the matter at once: it confirms the plugin, or it ends the insert with an
    // error.
    for (int attempt = 0; attempt < 3 && !confirmed; ++attempt) {
        if (attempt > 0)
            pause(0.5, stop);
        const luna::Strip current = focusStrip(window, application, stop);
        if (std::size_t(actual) >= current.slots.size())
            continue;
        std::vector<Element> entries;
        try {
            entries = contextMenu(current.slots[std::size_t(actual)], pid, application, stop);
        } catch (const DAWInsertError&) {
            continue;
        }
        // The header is read while the menu still shows: its entries go with it.
        const std::string header = entries.empty() ? std::string() : string(entries.front(), "AXTitle");
        pressKey(escape, pid);
        if (entries.empty())
            continue;
        if (header.empty())
            throw DAWInsertError(Kind::unconfirmed);
        if (luna::headerNamesTerm(header, terms)) {
            confirmed = true;
            break;
        }
        // Only the slot on the planned track is emptied again.
        const luna::Strip planned = stillPlanned(window, strip.track, {actual});
        // A failed removal is swallowed, so the caller still learns that another plugin was
        // loaded, which is the more useful error.
        try {
            removeSlot(planned.slots[std::size_t(actual)], pid, application, stop);
        } catch (const DAWInsertError&) {
        }
        throw DAWInsertError::unavailable(luna::otherPluginLoaded(plugin.name, header));
    }
    if (!confirmed)
        throw DAWInsertError(Kind::unconfirmed);
    // Without an anchor, or when the plugin went straight into the wanted slot, there is nothing
    // to move.
    if (!anchor || !(wanted < actual))
        return plan;

    // The move behind the marked effect, on the track and slots planned for.
    const luna::Strip before = stillPlanned(window, strip.track, {actual, wanted});
    // Both centres come from the strip read just before, because the frames from the start may be
    // outdated after loading.
    drag(before.slots[std::size_t(actual)].center(), before.slots[std::size_t(wanted)].center(), pid, stop);
    pause(0.45, stop);
    std::string lastHeader;
    std::string lastTrack = before.track;
    // The move is proved by the header in the wanted slot. A different name there leads to another
    // read after a pause, while an error from contextMenu is not caught here and ends the insert.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            pause(0.3, stop);
        const luna::Strip current = focusStrip(window, application, stop);
        lastTrack = current.track;
        if (std::size_t(wanted) >= current.slots.size())
            continue;
        auto entries = contextMenu(current.slots[std::size_t(wanted)], pid, application, stop);
        const std::string header = entries.empty() ? std::string() : string(entries.front(), "AXTitle");
        pressKey(escape, pid);
        if (entries.empty())
            throw DAWInsertError(Kind::unconfirmed);
        if (luna::headerNamesTerm(header, terms)) {
            plan.slotIndex = wanted;
            // The effects between the two places each moved down by one: from slot 5 to slot 2
            // these are the former slots 2, 3 and 4, so the count is 3.
            plan.shiftedEffectCount = actual - wanted;
            return plan;
        }
        lastHeader = header;
    }
    // The plugin stays loaded when the move cannot be confirmed. The log keeps the last header
    // read, and the error names the track read last.
    InsertLog::record(InsertOutcome::ignored, "LUNA Diagnose", plugin.name, DAWTarget::luna,
                      luna::moveLogMessage(wanted + 1, lastHeader));
    throw DAWInsertError::unavailable(luna::moveUnconfirmed(plugin.name, lastTrack, anchor->slot + 1));
}

} // namespace qel
