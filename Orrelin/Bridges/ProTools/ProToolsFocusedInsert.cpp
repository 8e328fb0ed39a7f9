// The anchor: the insert the user marked in Pro Tools or whose plug-in editor is in front. Only
// reads; an anchor that cannot be tied to the selected track is refused with what to click.

#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"
#include "Orrelin/Bridges/ProTools/ProToolsTrackReader.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/InsertLog.h"

#include <cctype>

namespace qel {

namespace {

using Kind = DAWInsertError::Kind;
// Caps the climbs through AXParent in focusedSlotAncestor, ancestorWindow and the strip search of
// focusedMixSlot, so that a very deep or circular parent chain still ends, as a miss.
constexpr int ancestorLimit = 12;
// The same kind of cap for belongsToEditWindow, which looks at up to eight parents above the
// element.
constexpr int windowParentLimit = 8;

std::string letter(ProToolsInsertSlot slot) {
    return proToolsInsertSlot::title(slot);
}

// Empty, "no insert" or "unassigned", whatever the case and the white space around it.
bool blankEffect(const std::string& effect) {
    // The character set is the same as in the trim below, so once a first character is found the
    // search from the end must find one too, and the length cannot wrap.
    const auto first = effect.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return true;
    // For " No Insert\n" the first kept index is 1 and the last is 9, which gives a length of 9
    // and the text "No Insert".
    std::string trimmed = effect.substr(first, effect.find_last_not_of(" \t\r\n") - first + 1);
    // The cast to unsigned char matters for UTF-8 names: std::tolower is undefined for negative
    // values other than EOF.
    for (auto& c : trimmed)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return trimmed == "no insert" || trimmed == "unassigned";
}

std::string conflictMessage(const std::string& track, ProToolsInsertSlot slot, const std::string& effect,
                            const std::string& assignment) {
    return "Der Editor zeigt «" + effect + "», Insert " + letter(slot) + " auf «" + track + "» zeigt «" +
           assignment + "». Klicke in Pro Tools erneut auf den gewünschten Insert.";
}

} // namespace

// The base class is initialized before the members, so the message is built from the parameters
// while they are still whole; the moves into the fields come afterwards.
ProToolsInsertBridge::EditorProductConflict::EditorProductConflict(std::string track_,
                                                                   ProToolsInsertSlot slot_,
                                                                   std::string effect_,
                                                                   std::string assignment_)
    : std::runtime_error(conflictMessage(track_, slot_, effect_, assignment_)), track(std::move(track_)),
      slot(slot_), effect(std::move(effect_)), assignment(std::move(assignment_)) {}

// Doubles as the test for a plug-in editor: a window counts as one when its direct children
// include all three controls. Nothing deeper is searched and the first match for each control
// wins. The returned strings may still be empty, so callers check them.
std::optional<ProToolsInsertBridge::EditorFields> ProToolsInsertBridge::editorFields(Element window) {
    std::optional<Element> track, position, effect;
    for (const auto& child : kids(window, "AXChildren")) {
        if (!track && str(child, "AXIdentifier") == "Trck")
            track = child;
        if (!position && str(child, "AXIdentifier") == "Numb")
            position = child;
        // The title is matched by its beginning only, and the effect name is then taken from the
        // control's AXValue, not from this title.
        if (!effect && str(child, "AXTitle").starts_with("Plugin Selector"))
            effect = child;
    }
    if (!track || !position || !effect)
        return std::nullopt;
    return EditorFields{str(*track, "AXValue"), str(*position, "AXValue"), str(*effect, "AXValue")};
}

// The pointer leads into the cache member. It stays valid until a call with a different non-empty
// list rebuilds the cache, so it is used at once and not stored.
const ProToolsSessionInventory::EditorProducts*
ProToolsInsertBridge::editorProducts(const std::vector<Plugin>& installed) {
    if (installed.empty())
        return nullptr;
    // The whole list is compared, not its size or address, so a changed entry also rebuilds the
    // products. The cache keeps its own copy of the list for this comparison.
    if (!editorProductCache_ || !(editorProductCache_->installed == installed))
        editorProductCache_.emplace(
            EditorProductCache{installed, ProToolsSessionInventory::EditorProducts(installed)});
    return &editorProductCache_->products;
}

// Lenient: a product the identities cannot tell counts as agreeing. Strict (the re-check): only a
// confirmed match agrees.
bool ProToolsInsertBridge::editorAgrees(const std::string& effect, const std::string& assignment,
                                        const std::vector<Plugin>& installed, bool strict) {
    // Equal normalized names settle it without the product identities, so this path also works in
    // strict mode with an empty plug-in list.
    if (Plugin::normalized(effect) == Plugin::normalized(assignment))
        return true;
    const auto* products = editorProducts(installed);
    if (!products)
        return !strict;
    // The answer has three states: same, different or unknown. Unknown equals neither true nor
    // false, so strict turns it into a refusal and lenient into agreement; a definite "different"
    // fails both ways.
    const auto same = products->sameProduct(effect, assignment);
    return strict ? same == true : same != false;
}

// Goes by the whole title, which must equal the selector or the assignment title of a slot. A
// title that merely contains such a text gives no slot.
std::optional<ProToolsInsertSlot> ProToolsInsertBridge::focusedSlotLabel(std::string_view title) {
    for (const auto slot : proToolsInsertSlot::allCases) {
        // Raw values count from zero: 0 gives 'A', 2 gives 'C'.
        const char c = char('A' + proToolsInsertSlot::rawValue(slot));
        if (title == ProToolsTrackControls::selectorTitle(c) ||
            title == ProToolsTrackControls::assignmentTitle(c))
            return slot;
    }
    return std::nullopt;
}

// Returns the labelled element along with the slot, because the focus may sit on a child of the
// button and focusedMixSlot has to compare the button itself with those of the session.
std::optional<std::pair<ProToolsInsertSlot, platform::Element>>
ProToolsInsertBridge::focusedSlotAncestor(Element element) {
    Element current = element;
    for (int level = 0; level < ancestorLimit; ++level) {
        // The title is tested before the role and before climbing, so the focused element itself
        // can be the button.
        if (const auto slot = focusedSlotLabel(str(current, "AXTitle")))
            return std::pair{*slot, current};
        // Slot buttons lie inside a window, so reaching a window or the application ends the climb
        // without a slot.
        const std::string role = str(current, "AXRole");
        if (role == "AXWindow" || role == "AXApplication")
            return std::nullopt;
        const auto parent = attributeElement(current, "AXParent");
        if (!parent)
            return std::nullopt;
        current = *parent;
    }
    return std::nullopt;
}

// Finds the window by climbing, for elements that do not report AXWindow. The search begins at the
// parent, so a window passed in is not returned as its own ancestor.
std::optional<platform::Element> ProToolsInsertBridge::ancestorWindow(Element element) {
    Element current = element;
    for (int level = 0; level < ancestorLimit; ++level) {
        const auto parent = attributeElement(current, "AXParent");
        if (!parent)
            return std::nullopt;
        if (str(*parent, "AXRole") == "AXWindow")
            return parent;
        current = *parent;
    }
    return std::nullopt;
}

// Tells whether the element lies in the given window, which focusedMixSlot also uses for a Mix
// window. The AXWindow attribute is tried first, then the parents.
bool ProToolsInsertBridge::belongsToEditWindow(Element element, Element window) {
    // Two handles for one window may not compare equal, so role, title and frame together also
    // count as a match. Both frames must be readable; two missing frames do not make a match.
    auto matches = [&](Element candidate) {
        if (candidate == window)
            return true;
        if (str(candidate, "AXRole") != "AXWindow" || str(candidate, "AXTitle") != str(window, "AXTitle"))
            return false;
        const auto a = frame(candidate);
        const auto b = frame(window);
        return a && b && *a == *b;
    };
    // A missing or different AXWindow is not yet a no: the climb below may still reach the window.
    if (const auto own = attributeElement(element, "AXWindow"); own && matches(*own))
        return true;
    Element current = element;
    for (int level = 0; level < windowParentLimit; ++level) {
        const auto parent = attributeElement(current, "AXParent");
        if (!parent)
            return false;
        if (matches(*parent))
            return true;
        current = *parent;
    }
    return false;
}

// Joins the two signs of an anchor. With one of them missing the other decides, and with both
// missing there is no anchor. Editor C with control C gives C; editor C with control D throws,
// because choosing either could place the new insert behind the wrong one.
std::optional<ProToolsInsertSlot>
ProToolsInsertBridge::agreeingFocus(std::optional<ProToolsInsertSlot> editor,
                                    std::optional<ProToolsInsertSlot> control) {
    if (!editor)
        return control;
    if (!control || *control == *editor)
        return editor;
    throw DAWInsertError::unavailable("Das Pluginfenster zeigt Insert " + letter(*editor) +
                                      ", der markierte Insert ist " + letter(*control) +
                                      ". Klicke noch einmal auf den gewünschten Insert.");
}

std::optional<std::string>
ProToolsInsertBridge::foreignEditorWarning(const std::string& selected,
                                           const std::vector<EditorFields>& editors) {
    // Holds pointers into the caller's vector, which outlives this call, so the texts are not
    // copied.
    std::vector<const EditorFields*> kept;
    for (const auto& editor : editors)
        if (!editor.track.empty() && !blankEffect(editor.effect))
            kept.push_back(&editor);
    if (kept.empty())
        return std::nullopt;
    // A single editor on the selected track silences the warning, even if others show foreign
    // tracks.
    for (const auto* editor : kept)
        if (editor->track == selected)
            return std::nullopt;
    const EditorFields& first = *kept.front();
    // An unreadable position label does not suppress the warning; the text just leaves out the
    // insert letter.
    const auto slot = proToolsInsertSlot::fromEditorLabel(first.position);
    return "Pluginfenster «" + first.effect + "»" + (slot ? " in Insert " + letter(*slot) : std::string()) +
           " auf «" + first.track + "» ist offen, ausgewählt ist «" + selected + "». " +
           "Vellumo setzt am Ende von «" + selected + "» ein.";
}

// Called by markedInsert when the focus is none of the session's own buttons. No slot means the
// focus says nothing about an insert; an exception means it does point at one, but its track
// cannot be confirmed as the selected one.
std::optional<ProToolsInsertSlot> ProToolsInsertBridge::focusedMixSlot(Element focused,
                                                                       const Session& session) {
    const auto& slots = session.snapshot.slots;
    const std::string& selected = session.snapshot.trackName;
    const auto w = attributeElement(focused, "AXWindow");
    // Focus in another window is dropped early unless the title is empty, names a Mix or Edit
    // window, or the focused element itself carries a slot label.
    if (w && !(*w == session.window)) {
        const std::string title = str(*w, "AXTitle");
        if (!title.empty() && !title.starts_with("Mix: ") && !title.starts_with("Edit: ") &&
            !focusedSlotLabel(str(focused, "AXTitle")))
            return std::nullopt;
    }
    const auto found = focusedSlotAncestor(focused);
    if (!found)
        return std::nullopt;
    const auto [slot, button] = *found;
    const auto index = std::size_t(proToolsInsertSlot::rawValue(slot));
    // A marked but empty slot is no anchor, as there is no insert to follow. The index is the
    // slot's raw value, so slot C reads slots[2].
    const auto slotIfHeld = [&]() -> std::optional<ProToolsInsertSlot> {
        if (index < slots.size() && !slots[index].isEmpty())
            return slot;
        return std::nullopt;
    };
    // A button of the session's own strip needs no further proof of its track; focus on a child of
    // the button ends up here as well.
    if ((index < session.assignments.size() && button == session.assignments[index]) ||
        (index < session.selectors.size() && button == session.selectors[index]))
        return slotIfHeld();

    // The button lies in another strip: only a Mix window of the same session can vouch for it.
    std::optional<Element> mix = w;
    // Three sources in turn: the window of the focus, the window the button reports, and the
    // window found by climbing from the button.
    if (!mix)
        mix = attributeElement(button, "AXWindow");
    if (!mix)
        mix = ancestorWindow(button);
    if (!mix || !str(*mix, "AXTitle").starts_with("Mix: "))
        throw DAWInsertError::unavailable(
            "Pro Tools zeigt Insert " + letter(slot) +
            ", aber sein Kanal lässt sich nicht bestätigen. Klicke auf den Kanal "
            "und dann auf dessen Insert.");
    std::optional<Element> strip;
    std::string stripTitle;
    Element current = button;
    // The nearest ancestor with a strip name is the button's channel. The climb ends at the Mix
    // window, so an element outside it cannot be taken for a strip.
    for (int level = 0; level < ancestorLimit; ++level) {
        if (current == *mix)
            break;
        if (auto name = stripName(current); !name.empty()) {
            strip = current;
            stripTitle = std::move(name);
            break;
        }
        const auto parent = attributeElement(current, "AXParent");
        if (!parent)
            break;
        current = *parent;
    }
    if (!strip)
        throw DAWInsertError::unavailable(
            "Pro Tools zeigt Insert " + letter(slot) +
            " im Mixfenster. Klicke auf den Insert im Editfenster, damit Vellumo "
            "seine Position auf «" +
            selected + "» bestätigen kann.");
    const std::string editTitle = str(session.window, "AXTitle");
    const std::string editDocument = str(session.window, "AXDocument");
    const std::string mixDocument = str(*mix, "AXDocument");
    // "Edit: Song" without its first six characters is "Song", so the Mix window must be titled
    // "Mix: Song". The prefix test comes first because substr throws on a title shorter than six
    // characters. The documents are compared only when both windows report one.
    const bool sameSession = editTitle.starts_with("Edit: ") &&
                             str(*mix, "AXTitle") == "Mix: " + editTitle.substr(6) &&
                             (editDocument.empty() || mixDocument.empty() || editDocument == mixDocument);
    if (!sameSession)
        throw DAWInsertError::unavailable("Der markierte Mix-Insert und das Editfenster lassen sich keiner "
                                          "gemeinsamen Pro-Tools-Session zuordnen.");
    // Compared only after the session is confirmed, since a track of the same name could exist in
    // another session.
    if (stripTitle != selected)
        throw DAWInsertError::unavailable("Im Mixfenster ist Insert " + letter(slot) + " auf «" + stripTitle +
                                          "» markiert. Ausgewählt ist «" + selected +
                                          "». Klicke auf den gewünschten Kanal und dann auf dessen Insert.");
    // Reads the Mix strip as a track of its own. Name, track ID and kind are handed in, so they
    // prove nothing here; the proof lies in the comparison that follows.
    ProToolsTrackReader reader(services_.scene);
    const Session reading =
        readStrip(*strip, *mix, session.app, stripTitle, session.snapshot.trackID, session.kind, reader);
    // Equal names are not enough: channel and the complete slot list must match the Edit window's
    // reading, and the marked button must be the one at this index of the strip.
    const bool agrees = reading.snapshot.channel == session.snapshot.channel &&
                        reading.snapshot.slots == slots && index < reading.assignments.size() &&
                        (button == reading.assignments[index] || button == reading.selectors[index]) &&
                        belongsToEditWindow(*strip, *mix);
    if (!agrees)
        throw DAWInsertError(Kind::changed);
    return slotIfHeld();
}

// Gives a conflict one second look, for an editor and a slot that were read at different moments
// of a change. Returns the new reading, which markedInsert puts in place of its session, or throws
// the conflict with its original values.
ProToolsInsertBridge::Session ProToolsInsertBridge::recheckConflict(const Session& session, Element editor,
                                                                    const EditorProductConflict& conflict,
                                                                    const std::vector<Plugin>& installed,
                                                                    bool& canRecheck, std::stop_token stop) {
    if (!canRecheck)
        throw conflict;
    // Used up before the pause and the reading, so an exception from either does not leave a
    // second attempt open to the same request.
    canRecheck = false;
    // The front application and the focused window are noted before the pause; a user who switches
    // away in between makes the re-check fail.
    const auto front = services_.workspace.frontmost();
    const auto focusedWindow = attributeElement(session.app, "AXFocusedWindow");
    pause(0.12, stop);
    Session fresh = readSession(session.app);

    const ProToolsInsertSlot slot = conflict.slot;
    const auto index = std::size_t(proToolsInsertSlot::rawValue(slot));
    // Each failed condition returns false from this lambda and so ends in the same conflict below,
    // whichever one it was.
    const auto resolved = [&] {
        const auto nowFocused = attributeElement(session.app, "AXFocusedWindow");
        // The focused window must be unchanged and must be the editor itself. An editor that was
        // found only through the focused element's window does not pass.
        if (!focusedWindow || !nowFocused || !(*nowFocused == *focusedWindow) || !(*nowFocused == editor))
            return false;
        if (services_.workspace.frontmost() != front)
            return false;
        if (!(fresh.window == session.window) || !(fresh.strip == session.strip))
            return false;
        const auto fields = editorFields(editor);
        if (!fields)
            return false;
        // The slot must be occupied in both readings: its product may have changed, but an insert
        // that appeared or vanished is not accepted.
        const auto& before = session.snapshot.slots;
        const auto& after = fresh.snapshot.slots;
        if (index >= before.size() || index >= after.size() || !before[index].isOccupied() ||
            !after[index].isOccupied())
            return false;
        if (fields->track != fresh.snapshot.trackName ||
            proToolsInsertSlot::fromEditorLabel(fields->position) != slot)
            return false;
        // The old snapshot with just this slot replaced must equal the new one. For a conflict in
        // C, a new name in C passes, while a change in D or of the track fails.
        DAWTrackSnapshot expected = session.snapshot;
        expected.slots[index] = after[index];
        if (!(expected == fresh.snapshot))
            return false;
        const std::string& effect = fields->effect;
        if (blankEffect(effect) || Plugin::normalized(effect).empty())
            return false;
        // Strict this time: an unknown identity was already let through by the lenient check, so
        // only a confirmed match can lift the conflict.
        if (!editorAgrees(effect, after[index].name, installed, true))
            return false;
        // The product now shown must also be one of the two in the original conflict, so a third
        // plug-in loaded meanwhile is not taken for the marked one.
        return editorAgrees(effect, conflict.effect, installed, true) ||
               editorAgrees(effect, conflict.assignment, installed, true);
    }();
    if (!resolved)
        throw EditorProductConflict(conflict.track, conflict.slot, conflict.effect, conflict.assignment);
    return fresh;
}

// Collects two signs, an open editor in front and the focused control, and lets agreeingFocus join
// them. The session is replaced if a conflict was re-read, so the caller must go on with the
// updated one.
std::optional<ProToolsInsertSlot> ProToolsInsertBridge::markedInsert(Session& session,
                                                                     const std::vector<Plugin>& installed,
                                                                     bool& canRecheck, std::stop_token stop) {
    const auto focused = attributeElement(session.app, "AXFocusedUIElement");
    // Both entries can be the same window. It is then checked twice and gives the same slot, which
    // the comparison at the end of the loop accepts.
    std::vector<Element> windows;
    if (const auto front = attributeElement(session.app, "AXFocusedWindow"))
        windows.push_back(*front);
    if (focused)
        if (const auto own = attributeElement(*focused, "AXWindow"))
            windows.push_back(*own);

    std::optional<ProToolsInsertSlot> editorSlot;
    for (const Element window : windows) {
        if (window == session.window)
            continue;
        // A window without all three fields, a track name, a known position or a real effect is no
        // evidence and is skipped, not refused.
        const auto fields = editorFields(window);
        if (!fields || fields->track.empty())
            continue;
        const auto slot = proToolsInsertSlot::fromEditorLabel(fields->position);
        if (!slot)
            continue;
        if (blankEffect(fields->effect))
            continue;
        const std::string& selected = session.snapshot.trackName;
        if (fields->track != selected)
            throw DAWInsertError::unavailable(
                "«" + fields->effect + "» ist in Insert " + letter(*slot) + " auf «" + fields->track +
                "» geöffnet. Ausgewählt ist «" + selected +
                "». Klicke auf den gewünschten Kanal und dann auf dessen Insert.");
        // The editor claims an insert in this slot, so a snapshot that does not show it occupied
        // means the two readings no longer fit together.
        const auto index = std::size_t(proToolsInsertSlot::rawValue(*slot));
        if (index >= session.snapshot.slots.size() || !session.snapshot.slots[index].isOccupied())
            throw DAWInsertError(Kind::changed);
        const std::string assignment = session.snapshot.slots[index].name;
        // Lenient, so an effect name that cannot be identified does not block the insert; a
        // definite mismatch goes to the re-check.
        if (!editorAgrees(fields->effect, assignment, installed, false))
            session = recheckConflict(session, window,
                                      EditorProductConflict(fields->track, *slot, fields->effect, assignment),
                                      installed, canRecheck, stop);
        if (editorSlot && *editorSlot != *slot)
            throw DAWInsertError(Kind::changed);
        editorSlot = slot;
    }
    if (!focused)
        return editorSlot;

    std::optional<ProToolsInsertSlot> control;
    bool matched = false;
    // Compares against the session as it stands after a possible re-check, so the buttons are
    // those of the latest reading.
    for (std::size_t i = 0; i < session.assignments.size(); ++i) {
        if (session.assignments[i] == *focused ||
            (i < session.selectors.size() && session.selectors[i] == *focused)) {
            // Set even when the slot turns out not to be occupied: the focus is then explained,
            // and focusedMixSlot must not look for another meaning.
            matched = true;
            if (i < 10 && i < session.snapshot.slots.size() && session.snapshot.slots[i].isOccupied())
                control = proToolsInsertSlot::fromRaw(int(i));
            break;
        }
    }
    if (!matched)
        control = focusedMixSlot(*focused, session);
    return agreeingFocus(editorSlot, control);
}

// Adds to markedInsert a look at the remaining open editors. They are not in front, so they never
// become the anchor; at most they leave a log entry explaining why the insert goes to the end of
// the track.
std::optional<ProToolsInsertSlot> ProToolsInsertBridge::focusedInsert(Session& session,
                                                                      const std::vector<Plugin>& installed,
                                                                      bool& canRecheck, bool checkOpenEditors,
                                                                      std::stop_token stop) {
    const auto slot = markedInsert(session, installed, canRecheck, stop);
    if (slot || !checkOpenEditors)
        return slot;
    std::vector<EditorFields> editors;
    for (const auto& window : kids(session.app, "AXWindows")) {
        if (window == session.window)
            continue;
        // Only a readable true skips the window; if the attribute is missing or not a boolean, the
        // window counts as open.
        if (const auto minimized = services_.scene.attribute(window, "AXMinimized"))
            if (const auto* flag = minimized->get<bool>(); flag && *flag)
                continue;
        if (auto fields = editorFields(window))
            editors.push_back(std::move(*fields));
    }
    if (const auto warning = foreignEditorWarning(session.snapshot.trackName, editors))
        InsertLog::record(InsertOutcome::ignored, "Pro Tools Anker", std::nullopt, DAWTarget::proTools,
                          *warning);
    return std::nullopt;
}

// Takes the snapshot and anchor before Pro Tools is brought forward, for anchorAfterActivation to
// compare later. No value means there is nothing to compare with.
std::optional<ProToolsInsertBridge::PreActivationReading>
ProToolsInsertBridge::readFocusedInsertBeforeActivation(Pid pid, const std::vector<Plugin>& installed,
                                                        bool& canRecheck, bool includeAnchor,
                                                        std::stop_token stop) {
    const Element app = services_.scene.application(pid);
    // Set before the first reading, so that a Pro Tools that does not answer cannot hold up the
    // calls below for long.
    services_.scene.setMessagingTimeout(app, 0.5);
    std::optional<Session> session;
    try {
        session = readSession(app);
    } catch (const CancellationError&) {
        // Cancellation has its own handler ahead of the catch-all, which could otherwise turn it
        // into a missing reading.
        throw;
    } catch (const ProToolsHiddenInserts&) {
        // Hidden inserts give no reading even when an anchor is wanted, without a search for
        // evidence.
        return std::nullopt;
    } catch (...) {
        if (!includeAnchor)
            return std::nullopt;
        // Without a sign of an anchor the unreadable session only means no anchor.
        bool evidence = false;
        // Looks for the same signs as markedInsert but without a session: a slot button at or
        // above the focus, or an editor in one of the two windows.
        const auto focused = attributeElement(app, "AXFocusedUIElement");
        if (focused && focusedSlotAncestor(*focused))
            evidence = true;
        std::vector<Element> windows;
        if (const auto front = attributeElement(app, "AXFocusedWindow"))
            windows.push_back(*front);
        if (focused)
            if (const auto own = attributeElement(*focused, "AXWindow"))
                windows.push_back(*own);
        for (const auto& window : windows)
            if (editorFields(window))
                evidence = true;
        // Rethrows the error of readSession. With an anchor apparently marked, going on without it
        // would put the insert somewhere the user did not point to.
        if (evidence)
            throw;
        return std::nullopt;
    }
    // Outside the try block, so a refusal from markedInsert reaches the caller instead of counting
    // as a missing reading.
    if (!includeAnchor)
        return PreActivationReading{session->snapshot, std::nullopt};
    // A re-check inside may read the session anew: the snapshot is the one the anchor was found on.
    const auto anchor = markedInsert(*session, installed, canRecheck, stop);
    return PreActivationReading{session->snapshot, anchor};
}

// Bringing Pro Tools forward can move the focus, so the earlier anchor survives if none is found
// now: C before and none after gives C, none before and D after gives D, but C before and D after
// is refused as changed.
std::optional<ProToolsInsertSlot>
ProToolsInsertBridge::anchorAfterActivation(const std::optional<PreActivationReading>& previous,
                                            std::optional<ProToolsInsertSlot> current,
                                            const DAWTrackSnapshot& snapshot) {
    if (!previous)
        return current;
    // Checked even when no anchor was found earlier, because a changed track makes the earlier
    // reading worthless either way.
    if (!(previous->snapshot == snapshot))
        throw DAWInsertError(Kind::changed);
    if (!previous->anchor)
        return current;
    if (!current || *current == *previous->anchor)
        return previous->anchor;
    throw DAWInsertError(Kind::changed);
}

} // namespace qel
