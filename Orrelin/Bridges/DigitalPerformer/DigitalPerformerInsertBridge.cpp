/*
 * Puts an effect into an insert slot of a Digital Performer track by sending OSC messages, then
 * reads the slots back until the effect shows. The track and place come from the previous link of
 * a chain, from the open effects window read by text recognition, or from the single selected
 * track. If the wanted slot is taken, the effects from there on are shifted down first. Just
 * before it writes, the code compares change count, slot names and track name with what it planned
 * on, and gives up if they differ.
 */
#include "Orrelin/Bridges/DigitalPerformer/DigitalPerformerInsertBridge.h"

#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/ChainInsertFailure.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/ProTools/DAWInsertPlanning.h"
#include "PluginCore/Support/Text.h"

#include <chrono>
#include <cmath>

namespace qel {

using Error = DAWInsertError;
using OSC = DigitalPerformerOSC;
using platform::Pid;

namespace {

// One text for three cases: the connection cannot be opened, the version query fails, or the
// version is missing or below lowestAPIVersion.
const char* unreachable =
    "Vellumo erreicht Digital Performer nicht. Richte in DP unter «Setup → Control Surface Setup» mit «+» "
    "ein "
    "«Open Sound Control» mit Port 8008 ein und aktiviere «Listen to control surfaces in background». macOS "
    "muss DP den Zugriff auf das lokale Netzwerk erlauben.";
const char* headerUnreadable =
    "Vellumo konnte im Effektfenster von Digital Performer nicht lesen, welcher Insert offen ist. Lass die "
    "Kopfzeile des Fensters sichtbar oder schliesse es, um am Ende einzusetzen.";

std::string track(int t) {
    return "/TrackList/" + std::to_string(t);
}

// Base address both for reading a slot's name and for opening its effect list. Indices count from
// 0: track 2, slot 0 gives "/TrackList/2/InsertList/0/EffectSelList".
std::string selectionPrefix(int t, int s) {
    return track(t) + "/InsertList/" + std::to_string(s) + "/EffectSelList";
}

// Copies: the reply is usually a temporary.
std::optional<std::string> firstString(const std::vector<OSC::Value>& reply) {
    if (reply.empty() || !reply.front().asString())
        return std::nullopt;
    return *reply.front().asString();
}

// Nullopt covers both an empty reply and a first value that is not an integer. Callers decide what
// that means: an error for version, slot count and selection, no objection for the dialog query.
std::optional<std::int32_t> firstInt(const std::vector<OSC::Value>& reply) {
    if (reply.empty() || !reply.front().asInt())
        return std::nullopt;
    return *reply.front().asInt();
}

// The track ID is the position in DP's track list, so it holds only while the order of tracks
// stays the same. Process 812 with chunk "Song" gives session "812:Song"; an unread chunk name
// leaves "812:".
DAWTrackSnapshot snapshotOf(Pid pid, const std::string& chunk, int t, const std::string& name,
                            const dp::Slots& slots) {
    DAWTrackSnapshot s;
    s.sessionID = std::to_string(pid) + ":" + chunk;
    s.trackID = std::to_string(t);
    s.trackName = name;
    s.selectedTrackCount = 1;
    s.channel = DAWChannel::hostManaged();
    // An empty name is how a free slot appears here, so the position in the list stays equal to
    // the slot index.
    for (const auto& n : slots.names)
        s.slots.push_back(n.empty() ? DAWSlotState::empty() : DAWSlotState::occupied(n));
    return s;
}

// Two missing answers compare equal. If DP does not answer this query, commit therefore still goes
// ahead on the slot and name comparisons.
std::optional<long> countOrMissing(OSC& osc) {
    try {
        return osc.integer("/Get_ChunkChangeCount");
    } catch (const OSC::Error&) {
        return std::nullopt;
    }
}

// Releases DP's selection list on every way out; a failure to release it is not an error.
class SelectionListRelease {
public:
    SelectionListRelease(OSC& osc, std::int32_t handle) : osc_(osc), handle_(handle) {}
    ~SelectionListRelease() { release(); }
    void release() {
        if (done_)
            return;
        // Set before sending, so an early release() followed by the destructor sends one delete,
        // and a failed delete is not tried again.
        done_ = true;
        try {
            osc_.send("/SelList_Delete", {OSC::Value::int32(handle_)});
        } catch (const OSC::Error&) {
        }
    }

private:
    // Held by reference: the connection must outlive the guard, which is why insert declares it
    // before any list is opened.
    OSC& osc_;
    std::int32_t handle_;
    bool done_ = false;
};

} // namespace

DigitalPerformerInsertBridge::DigitalPerformerInsertBridge(Services services, Options options)
    : services_(services), options_(std::move(options)) {}

void DigitalPerformerInsertBridge::wait(double seconds, std::stop_token stop) {
    if (!services_.clock.sleep(
            std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(seconds)),
            stop))
        throw CancellationError();
}

std::optional<platform::RunningApp> DigitalPerformerInsertBridge::runningApp(Pid pid) const {
    for (const auto& app : services_.workspace.running())
        if (app.pid == pid && !app.terminated)
            return app;
    return std::nullopt;
}

DAWInsertPlan DigitalPerformerInsertBridge::insert(const Plugin& plugin,
                                                   const std::vector<std::string>& categories,
                                                   DAWTarget target, Pid pid, std::stop_token stop) {
    if (target != DAWTarget::digitalPerformer)
        throw Error(Error::Kind::unsupportedKind);
    return insert(plugin, categories, pid, std::nullopt, stop);
}

// Runs the effects in order and stops at the first failure, which carries the zero-based index k
// and the total. Effects inserted before that point stay in the track.
DAWInsertPlan DigitalPerformerInsertBridge::insertChain(const std::vector<ChainEffect>& effects, Pid pid,
                                                        std::stop_token stop) {
    if (effects.empty())
        throw Error(Error::Kind::unsupportedKind);
    std::optional<DAWInsertPlan> last;
    const int total = int(effects.size());
    for (int k = 0; k < total; ++k) {
        const auto& effect = effects[std::size_t(k)];
        if (stop.stop_requested()) {
            CancellationError cancelled;
            throw ChainInsertFailure(k, total, effect.plugin.name, std::make_exception_ptr(cancelled),
                                     cancelled.what());
        }
        std::optional<Anchor> anchor;
        // Ties the next effect to the one just placed: if that went into slot 2 of "Vox", the
        // anchor is "Vox", 2. Without it, the next insert would look at the effects window or the
        // selection again.
        if (last)
            anchor = Anchor{last->snapshot.trackName, last->slotIndex};
        try {
            last = insert(effect.plugin, effect.categories, pid, anchor, stop);
        } catch (const std::exception& e) {
            throw ChainInsertFailure(k, total, effect.plugin.name, std::current_exception(), e.what());
        }
    }
    return *last;
}

// Checks come first, then track, slot and write. A given chainAfter decides the track and the
// reference slot; with nullopt they come from the effects window, or failing that from the
// selection.
DAWInsertPlan DigitalPerformerInsertBridge::insert(const Plugin& plugin,
                                                   const std::vector<std::string>& categories, Pid pid,
                                                   std::optional<Anchor> chainAfter, std::stop_token stop) {
    // Preparation.
    if (!DAWInsertion::supports(plugin, DAWTarget::digitalPerformer))
        throw Error(Error::Kind::incompatible);
    if (!DAWInsertion::supportsAudioEffect(plugin, categories))
        throw Error(Error::Kind::unsupportedKind);
    // A process ID alone proves little, since the app may have quit. The process must still be
    // running and carry DP's bundle ID.
    auto app = runningApp(pid);
    if (!app || !app->bundleID || *app->bundleID != daw::bundleID(DAWTarget::digitalPerformer))
        throw Error(Error::Kind::changed);

    // Optional only so that the constructor can run inside the try while the connection lives on
    // for the rest of the method.
    std::optional<OSC> connection;
    try {
        connection.emplace(options_.port, options_.timeout, stop);
    } catch (const OSC::Error&) {
        throw Error::unavailable(unreachable);
    }
    OSC& osc = *connection;
    try {
        auto version = osc.get("/API_Version/Get");
        const auto v = firstInt(version);
        if (!v || *v < lowestAPIVersion)
            throw Error::unavailable(unreachable);
    } catch (const OSC::Error&) {
        throw Error::unavailable(unreachable);
    }
    // Only a clear nonzero answer stops the insert. A failed or unreadable reply is passed over.
    try {
        const auto dialog = firstInt(osc.get("/ModalDialogUp/Get"));
        if (dialog && *dialog != 0)
            throw Error::unavailable(
                "Digital Performer zeigt ein Dialogfenster. Schliesse es zuerst und versuche es erneut.");
    } catch (const OSC::Error&) {
    }
    // Stays empty if DP does not give the name. effectsWindow then finds no anchor and the
    // selected track is used.
    std::string chunk;
    try {
        if (const auto name = firstString(osc.get("/PlayChunk/Get_Name")))
            chunk = *name;
    } catch (const OSC::Error&) {
    }
    // Taken before tracks and slots are read, so that an edit made while they are being read also
    // shows as a different count in commit.
    const std::optional<long> baseline = countOrMissing(osc);

    // A chain anchor skips effectsWindow altogether, including its permission checks and the
    // screen capture.
    std::optional<Anchor> anchor = chainAfter ? chainAfter : effectsWindow(pid, chunk, stop);

    const long trackCount = osc.integer("/TrackList/Get");
    if (trackCount < 1)
        throw Error::unavailable("Öffne in Digital Performer ein Projekt mit mindestens einer Spur.");
    std::vector<std::string> names;
    for (int t = 0; t < trackCount; ++t) {
        const std::string address = track(t) + "/Name/Get_Name";
        const auto name = firstString(osc.get(address));
        // A missing name must not be skipped: the index in names is also the track number in the
        // OSC addresses.
        if (!name)
            throw OSC::Error(OSC::Failure::malformed, address);
        names.push_back(*name);
    }

    // The track.
    int t = -1;
    if (anchor) {
        // The anchor knows its track by name only, so the name must occur exactly once. With
        // tracks "Vox", "Bass", "Vox" an anchor on "Vox" counts 2 matches and is refused.
        int matches = 0;
        for (int i = 0; i < int(names.size()); ++i)
            if (names[std::size_t(i)] == anchor->track)
                t = i, ++matches;
        if (matches != 1)
            throw Error::unavailable("Das offene Effektfenster gehört zu «" + anchor->track +
                                     "», Vellumo findet diese Spur aber nicht eindeutig. Gib der Spur einen "
                                     "eindeutigen Namen oder schliesse das Effektfenster, um am Ende der "
                                     "ausgewählten Spur einzusetzen.");
    } else {
        std::vector<int> selected;
        for (int i = 0; i < int(names.size()); ++i) {
            const std::string address = track(i) + "/Selected/Get";
            const auto flag = firstInt(osc.get(address));
            if (!flag)
                throw OSC::Error(OSC::Failure::malformed, address);
            if (*flag != 0)
                selected.push_back(i);
        }
        if (selected.empty())
            throw Error::unavailable("Wähle in Digital Performer eine Spur aus. Vellumo setzt den Effekt am "
                                     "Ende ihrer Inserts ein.");
        if (selected.size() > 1)
            throw Error::unavailable("In Digital Performer sind " + std::to_string(selected.size()) +
                                     " Spuren ausgewählt. Wähle genau eine Spur oder öffne das Effektfenster "
                                     "des Inserts, hinter dem du einsetzen möchtest.");
        t = selected.front();
    }
    const std::string trackName = names[std::size_t(t)];

    // The slot.
    const Slots slots = readSlots(osc, t);
    if (slots.names.empty())
        throw Error::unavailable("Digital Performer meldet für «" + trackName +
                                 "» keine Insert-Plätze. Zeige im Mixing Board den Insert-Bereich an und "
                                 "versuche es erneut.");
    const auto place = dp::placement(slots, anchor ? std::optional(anchor->slot) : std::nullopt, trackName);

    // The slot and shift count decided here replace whatever the general planning filled in.
    // `expected` must be the slots as they are right before the write.
    auto makePlan = [&](const Slots& expected, int s, int shifted) {
        auto plan =
            DAWInsertPlanning::plan(plugin, DAWTarget::digitalPerformer,
                                    snapshotOf(pid, chunk, t, trackName, expected), categories, std::nullopt);
        plan.slotIndex = s;
        plan.shiftedEffectCount = shifted;
        return plan;
    };

    // Opens the effect list of slot s, picks the entry, repeats the checks, writes, and polls for
    // the result. `base` and `expected` must describe the same state of the project; after a shift
    // both have to be read anew.
    auto commit = [&](DAWInsertPlan plan, int s, const Slots& expected, std::optional<long> base) {
        OSC::SelectionList list;
        try {
            list = osc.selectionList(selectionPrefix(t, s));
        } catch (const OSC::Error&) {
            throw Error(Error::Kind::changed);
        }
        SelectionListRelease release(osc, list.handle);
        const int i = dp::choose(plugin, list.names);
        plan.menuName = list.names[std::size_t(i)];
        // The comparisons come after the list is open and the entry chosen, to keep the time
        // between check and write short.
        if (countOrMissing(osc) != base)
            throw Error(Error::Kind::changed);
        if (readSlots(osc, t) != expected)
            throw Error(Error::Kind::changed);
        try {
            const auto name = firstString(osc.get(track(t) + "/Name/Get_Name"));
            if (!name || *name != trackName)
                throw Error(Error::Kind::changed);
        } catch (const OSC::Error&) {
            throw Error(Error::Kind::changed);
        }
        // Until this message commit has altered no insert. The index i refers to this very list,
        // so handle and index belong together.
        osc.send("/SelList_Set", {OSC::Value::int32(list.handle), OSC::Value::int32(i)});
        // Released now rather than at the end of the scope, which would keep the list open through
        // all the polling.
        release.release();
        // Menu entries can carry more than the plug-in's name, so the parsed name is compared with
        // the slot. An entry that does not parse is compared whole.
        const auto entry = dp::parseEntry(list.names[std::size_t(i)]);
        const std::string expectedName = entry ? entry->name : list.names[std::size_t(i)];

        wait(0.15, stop);
        // A failed read counts as a try, like a slot that is still empty. The third read comes
        // after at least 0.15 + 2 × 0.25 = 0.65 seconds.
        for (int read = 1;; ++read) {
            std::optional<Slots> now;
            try {
                now = readSlots(osc, t);
            } catch (const OSC::Error&) {
            } catch (const Error&) {
            }
            if (now && s < now->count() && !now->names[std::size_t(s)].empty()) {
                const std::string& shown = now->names[std::size_t(s)];
                bool unchanged = true;
                // The number of slots may differ after the insert, so only positions present in
                // both lists are compared. With 5 slots before and 6 now, indices 0 to 4 are
                // checked, except s.
                const int common = std::min(now->count(), expected.count());
                for (int j = 0; j < common; ++j)
                    if (j != s && now->names[std::size_t(j)] != expected.names[std::size_t(j)])
                        unchanged = false;
                // The new name is compared in normalized form, the neighbours exactly. Once the
                // slot is filled the verdict is final: a wrong name or a changed neighbour throws
                // without another read.
                if (Plugin::normalized(shown) == Plugin::normalized(expectedName) && unchanged) {
                    plan.snapshot = snapshotOf(pid, chunk, t, trackName, *now);
                    return plan;
                }
                throw Error::unavailable("Digital Performer zeigt in Insert " + dp::letter(s) + " von «" +
                                         trackName + "» «" + shown + "» statt «" + expectedName +
                                         "». Bitte in DP prüfen.");
            }
            if (read >= confirmationReads)
                throw Error(Error::Kind::unconfirmed);
            wait(0.25, stop);
        }
    };

    if (place.kind == dp::Placement::Kind::direct) {
        auto plan = makePlan(slots, place.from, 0);
        return commit(std::move(plan), place.from, slots, baseline);
    }

    // The effects from s on move one slot down, with f as the last slot involved. For s = 1 and f
    // = 4 that is f - s = 3 shifted effects.
    const int s = place.from, f = place.through;
    {
        // Tries the choice on slot f before anything moves. The index is dropped; the call matters
        // only if it throws, and then the track's order is still untouched.
        OSC::SelectionList list;
        try {
            list = osc.selectionList(selectionPrefix(t, f));
        } catch (const OSC::Error&) {
            throw Error(Error::Kind::changed);
        }
        SelectionListRelease release(osc, list.handle);
        release.release();
        dp::choose(plugin, list.names);
    }
    shiftDown(osc, pid, t, trackName, int(trackCount), s, f, stop);
    const Slots shifted = readSlots(osc, t);
    if (s >= shifted.count() || !shifted.names[std::size_t(s)].empty())
        throw Error(Error::Kind::changed);
    // The shift is itself a change to the project, so the count from the start no longer fits and
    // commit needs a fresh one.
    const std::optional<long> baseline2 = countOrMissing(osc);
    auto plan = makePlan(shifted, s, f - s);
    return commit(std::move(plan), s, shifted, baseline2);
}

// Returns the slot names in order, with empty strings for free slots. A count of 0 gives an empty
// list, which insert reports to the user; a count outside 0 to dp::maximumSlots throws
// unknownSlots.
DigitalPerformerInsertBridge::Slots DigitalPerformerInsertBridge::readSlots(OSC& osc, int t) {
    const std::string countAddress = track(t) + "/InsertList/Get";
    const auto count = firstInt(osc.get(countAddress));
    if (!count)
        throw OSC::Error(OSC::Failure::malformed, countAddress);
    if (*count < 0 || *count > dp::maximumSlots)
        throw Error(Error::Kind::unknownSlots);
    Slots slots;
    for (int s = 0; s < *count; ++s) {
        const std::string address = selectionPrefix(t, s) + "/Get_Name";
        const auto name = firstString(osc.get(address));
        // No string at all is a malformed reply, not a free slot. Treating it as free could let an
        // effect be written over another.
        if (!name)
            throw OSC::Error(OSC::Failure::malformed, address);
        slots.names.push_back(*name);
    }
    return slots;
}

// Returns nullopt if the chunk name is empty or no window title fits. The first fitting window
// decides.
std::optional<DigitalPerformerInsertBridge::Anchor>
DigitalPerformerInsertBridge::effectsWindow(Pid pid, const std::string& chunk, std::stop_token stop) {
    if (!services_.permissions.accessibilityTrusted())
        throw Error(Error::Kind::permission);
    const auto windows = DigitalPerformerMixingBoard::windows(services_.scene, pid);
    if (chunk.empty())
        return std::nullopt;
    // With chunk "Song" the title "Effects: Song: Vox" yields the track "Vox". A title that ends
    // right after the prefix names no track and is skipped.
    const std::string prefix = "Effects: " + chunk + ": ";
    for (const auto& w : windows) {
        if (!text::startsWith(w.title, prefix) || w.title.size() == prefix.size())
            continue;
        const std::string trackName = w.title.substr(prefix.size());
        // Asked only once a fitting window is found, so inserting at the end of the selected track
        // works without screen recording.
        if (!services_.permissions.screenCapturePreflight())
            throw Error::unavailable(
                "Für «Dazwischen» liest Vellumo im Effektfenster, welcher Insert offen ist. "
                "Erlaube Vellumo die Bildschirmaufnahme oder schliesse das Effektfenster, "
                "um am Ende einzusetzen.");
        const int slot = insertIndex(pid, dp::effectsWindowTitle(chunk, trackName), w.frame, stop);
        return Anchor{trackName, slot};
    }
    return std::nullopt;
}

// Finds the window again among the capturable ones, photographs it and reads the slot from its
// header. Every doubt on the way throws, because a guessed slot would put the effect in the wrong
// place.
int DigitalPerformerInsertBridge::insertIndex(Pid pid, const std::string& title, const platform::Rect& frame,
                                              std::stop_token stop) {
    auto& scene = services_.scene;
    std::optional<platform::ShareableWindow> match;
    int matches = 0;
    for (const auto& w : scene.shareableWindows(true, stop)) {
        if (w.owner != pid || !w.title || *w.title != title)
            continue;
        if (w.frame.width < 200 || w.frame.height < 80)
            continue;
        // The position comes from two different window lists, so up to 3 points of difference are
        // allowed: x = 100 fits 102.5 but not 104.
        if (std::abs(w.frame.x - frame.x) > 3 || std::abs(w.frame.y - frame.y) > 3)
            continue;
        match = w;
        ++matches;
    }
    // Two windows with the same title at the same place cannot be told apart, so they are refused
    // just like none.
    if (matches != 1)
        throw Error::unavailable(headerUnreadable);
    platform::CaptureConfig config;
    config.pixelWidth = int(std::lround(match->frame.width)) * 2;
    config.pixelHeight = int(std::lround(match->frame.height)) * 2;
    config.showsCursor = false;
    config.includesShadow = false;
    const auto image = scene.captureWindow(match->number, config, stop);
    if (image.isNull())
        throw Error::unavailable(headerUnreadable);
    // Measured from the image received, not taken from the factor 2 requested above.
    const double scale = double(image.height()) / match->frame.height;
    // Keeps the top 96 points, or the whole window if it is lower. A 400-point window captured 800
    // pixels high has scale 2 and gives a strip of 192 pixels.
    const auto strip =
        image.cropped({0, 0, double(image.width()), std::min(match->frame.height, 96.0) * scale});
    if (strip.isNull())
        throw Error::unavailable(headerUnreadable);
    auto index = dp::parseHeader(recognize(strip, stop));
    if (!index)
        throw Error::unavailable(headerUnreadable);
    return *index;
}

std::vector<std::string> DigitalPerformerInsertBridge::recognize(const platform::Image& image,
                                                                 std::stop_token stop) {
    platform::TextRequest request;
    request.level = platform::TextRequest::Level::accurate;
    // Track and plug-in names are often not dictionary words, and correction could turn them into
    // others.
    request.languageCorrection = false;
    std::vector<std::string> lines;
    // Lines below 0.5 confidence are dropped, so parseHeader may get an empty list.
    for (const auto& observation : services_.textRecognizer.recognize(image, request, stop))
        if (observation.confidence >= 0.5f)
            lines.push_back(observation.text);
    return lines;
}

} // namespace qel
