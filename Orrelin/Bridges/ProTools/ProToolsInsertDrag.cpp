// Moving an insert the way a user does: dragging its button in the Edit window's insert column to an
// empty slot with synthetic mouse events. Every point is probed so that the mouse lands on the right
// slot of the right track, and a started drag always ends with a button-up.

#include "Orrelin/Bridges/ProTools/ProToolsDiagnosticText.h"
#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/InsertLog.h"

#include <algorithm>
#include <cstdint>

namespace qel {

namespace {

using platform::MouseButton;
using platform::MouseEvent;
using platform::Point;
using platform::Rect;

// Shift, control, option and command.
constexpr std::uint64_t countedModifiers = 0x1E0000;
// Tried in this order, and the first accepted point wins. For a button at x 100 with width 40 they
// give x 120, then 114, then 128.
constexpr double probeFractions[] = {0.5, 0.35, 0.7};

// All drag events share these fields and differ only in kind and position. Flags are zero so that
// no modifier key is carried along with the drag.
MouseEvent dragEvent(MouseEvent::Kind kind, Point at) {
    MouseEvent event;
    event.kind = kind;
    event.button = MouseButton::left;
    event.at = at;
    event.clickState = 1;
    event.flags = 0;
    event.source = MouseEvent::Source::privateState;
    return event;
}

// The snapshot is taken by value, so the caller's copy keeps the old order. With an insert in slot
// 0 and slot 3 empty, the result has slot 0 empty and the insert in slot 3.
DAWTrackSnapshot exchanged(DAWTrackSnapshot snapshot, const ProToolsInsertPlacement::Move& move) {
    std::swap(snapshot.slots.at(std::size_t(move.from)), snapshot.slots.at(std::size_t(move.to)));
    return snapshot;
}

void logDiagnosis(const std::string& message) {
    InsertLog::record(InsertOutcome::failed, "Pro Tools Diagnose", std::nullopt, DAWTarget::proTools,
                      message);
}

} // namespace

// Works as a veto: false comes back only when the nearest named strip above the hit carries
// another track's name. Reaching this session's strip or window, running out of parents or
// climbing 12 levels without a name all count as agreement, so callers need further evidence.
bool ProToolsInsertBridge::hitStripAgrees(Element hit, const Session& session) {
    auto current = attributeElement(hit, "AXParent");
    for (int level = 0; level < 12; ++level) {
        if (!current)
            return true;
        if (*current == session.strip || *current == session.window)
            return true;
        const std::string name = stripName(*current);
        if (!name.empty())
            return name == session.snapshot.trackName;
        current = attributeElement(*current, "AXParent");
    }
    return true;
}

// Probes the button at half its height and returns the first point where the hit test and the
// window exposure together vouch for it, or nothing. Each call appends the button's frame and
// every probe to geometry, which dragPoints logs if the drag cannot be placed.
std::optional<platform::Point> ProToolsInsertBridge::insertPoint(Element button, Element alternate,
                                                                 const Session& session, Pid pid,
                                                                 double minimumWidth,
                                                                 std::vector<std::string>& geometry) {
    using diagnostic::maybe;
    auto& scene = services_.scene;
    const auto box = frame(button);
    const std::string title = str(button, "AXTitle");
    geometry.push_back(title + ": " + maybe(box) + " · Edit: " + maybe(frame(session.window)));
    // Both limits are exclusive: with a minimum of 4, a button exactly 4 wide is refused. The
    // negated form also refuses a NaN size.
    if (!box || !(box->width > minimumWidth) || !(box->height > 4))
        return std::nullopt;
    std::optional<Element> group;
    if (const auto parent = attributeElement(button, "AXParent"))
        if (str(*parent, "AXTitle").starts_with("Inserts "))
            group = parent;
    const std::string alternateTitle = str(alternate, "AXTitle");
    for (const double fraction : probeFractions) {
        const Point p{box->x + box->width * fraction, box->y + box->height / 2};
        // The hit test gets coordinates rounded to single precision, while the point returned for
        // the mouse keeps full precision.
        const Point asked{double(float(p.x)), double(float(p.y))};
        const auto hit = scene.elementAt(scene.systemWide(), asked);
        const auto exposed = editWindowExposure(p, session.window, pid);
        const int code = hit ? 0 : int(hit.error());
        geometry.push_back("  " + diagnostic::point(p) + " · AX " + std::to_string(code) + " " +
                           (hit ? str(*hit, "AXRole") + ":" + str(*hit, "AXTitle") : std::string("none")) +
                           " · exposed " + maybe(exposed));
        // Exposure has three states. Only a definite false rejects the point here; an unknown
        // value goes on, and the weaker matches below then insist on true.
        if (exposed == false)
            continue;
        // Stays empty when the process of the hit cannot be read. Such a hit is not rejected at
        // once, but it can no longer pass the scroll area test, which needs a matching owner.
        std::optional<Pid> owner;
        if (hit) {
            if (auto read = scene.pid(*hit)) {
                owner = *read;
                if (*read != pid)
                    continue;
            }
        }
        if (!hit) {
            if (exposed == true)
                return p;
            continue;
        }
        const Element element = *hit;
        // Identity with the button, its sibling or their group is the strongest evidence, so
        // unknown exposure is tolerated here, as it is for the strip below.
        if (element == button || element == alternate || (group && element == *group))
            return p;
        if (element == session.strip)
            return p;
        if (str(element, "AXRole") == "AXScrollArea" && owner == pid &&
            belongsToEditWindow(element, session.window))
            return p;
        const std::string hitTitle = str(element, "AXTitle");
        // An element that is not an insert button says nothing about the slot, so exposure alone
        // decides. Insert buttons go on to the stricter test, since they could belong to another
        // slot or track.
        if (!hitTitle.starts_with("Insert selector ") && !hitTitle.starts_with("Insert Assignment ")) {
            if (exposed == true)
                return p;
            continue;
        }
        const auto hitBox = frame(element);
        // Covers an element that does not compare equal but describes the same button. Title,
        // overlapping frame, strip and exposure must all agree, because a title by itself does not
        // prove the track.
        if ((hitTitle == title || hitTitle == alternateTitle) && hitBox &&
            !hitBox->intersected(*box).isEmpty() && hitStripAgrees(element, session) && exposed == true)
            return p;
    }
    return std::nullopt;
}

// Gives the press and release points, or throws unavailable; quiet suppresses only the log
// entries, not the exception. For each slot the assignment button is tried first and the selector
// second.
std::pair<platform::Point, platform::Point>
ProToolsInsertBridge::dragPoints(const Move& move, const Session& session, Pid pid, bool quiet) {
    const auto from = std::size_t(move.from), to = std::size_t(move.to);
    std::vector<std::string> geometry;
    auto start =
        insertPoint(session.assignments.at(from), session.selectors.at(from), session, pid, 4, geometry);
    // As a source the selector must be wider than 20, as a target only wider than 4: one that is
    // 12 wide can receive a drop but not start a drag.
    if (!start)
        start =
            insertPoint(session.selectors.at(from), session.assignments.at(from), session, pid, 20, geometry);
    auto drop = insertPoint(session.assignments.at(to), session.selectors.at(to), session, pid, 4, geometry);
    if (!drop)
        drop = insertPoint(session.selectors.at(to), session.assignments.at(to), session, pid, 4, geometry);
    const std::string fromTitle = proToolsInsertSlot::title(move.from);
    const std::string toTitle = proToolsInsertSlot::title(move.to);
    const std::string& track = session.snapshot.trackName;
    // Two equal points would make a drag of no length. In that case start is set, so the target
    // slot is the one reported.
    if (!start || !drop || *start == *drop) {
        const ProToolsInsertSlot failing = start ? move.to : move.from;
        if (!quiet) {
            const std::size_t first = geometry.size() > 24 ? geometry.size() - 24 : 0;
            const std::vector<std::string> last(geometry.begin() + std::ptrdiff_t(first), geometry.end());
            std::optional<Point> under;
            if (const auto box = frame(session.assignments.at(std::size_t(failing))))
                under = box->center();
            logDiagnosis("Verdeckt " + fromTitle + "→" + toTitle + ": " +
                         ProToolsInsertMenu::joined(last, " | ") + " | oben: " + topWindows(under));
        }
        throw DAWInsertError::unavailable(
            "Insert " + proToolsInsertSlot::title(failing) + " auf «" + track +
            "» ist im Pro-Tools-Edit-Fenster verdeckt oder ausgeblendet. Blende "
            "die Inserts ein und schiebe störende Plugin-Fenster zur Seite.");
    }
    // Both points must lie inside the viewport shrunk by 2 on each side: x 200 with width 600
    // leaves 202 to 798. Without a readable viewport this check is skipped.
    if (const auto band = trackViewport(session.window)) {
        const Rect inner{band->x + 2, band->y + 2, band->width - 4, band->height - 4};
        if (!inner.contains(*start) || !inner.contains(*drop)) {
            if (!quiet)
                logDiagnosis("Ausserhalb der Spuransicht " + fromTitle + "→" + toTitle + ": " +
                             diagnostic::point(*start) + " → " + diagnostic::point(*drop) +
                             " · Spuransicht " + diagnostic::maybe(band));
            throw DAWInsertError::unavailable(
                "«" + track +
                "» ist im Pro-Tools-Editfenster nicht ganz sichtbar. Scrolle die "
                "Spur mit ihren Inserts ins Bild und klicke erneut.");
        }
    }
    return {*start, *drop};
}

// Best effort: it returns quietly when a frame is unreadable or the scrolling does not suffice.
// moveInsert does not scroll by itself, so this has to run beforehand, and dragPoints reports a
// track still out of view.
void ProToolsInsertBridge::revealInserts(const Session& session, Pid pid, std::stop_token stop) {
    auto& scene = services_.scene;
    const auto band = trackViewport(session.window);
    if (!band)
        return;
    // Vertical extent of all assignment buttons with a readable frame. Buttons at 300 to 312 and
    // 420 to 432 give 300 to 432.
    auto span = [&]() -> std::optional<std::pair<double, double>> {
        std::optional<std::pair<double, double>> result;
        for (const auto& button : session.assignments)
            if (const auto box = frame(button)) {
                if (!result)
                    result = {box->y, box->maxY()};
                result->first = std::min(result->first, box->y);
                result->second = std::max(result->second, box->maxY());
            }
        return result;
    };
    // Same margin of 2 as in dragPoints, but only vertically. A column taller than the band less 4
    // never qualifies.
    auto visible = [&](const std::pair<double, double>& column) {
        return column.first >= band->y + 2 && column.second <= band->maxY() - 2;
    };
    const auto column = span();
    if (!column || visible(*column))
        return;
    const auto strip = frame(session.strip);
    if (!strip)
        return;
    // At most 60 into the strip: a strip at x 200 gives 240 when 80 wide and 260 when 160 wide.
    const Point hover{strip->x + std::min(strip->width / 2, 60.0), band->y + band->height / 2};
    // Unknown exposure also stops here, unlike in insertPoint, because the scroll events go to
    // this point.
    if (editWindowExposure(hover, session.window, pid) != true)
        return;
    MouseEvent moved;
    moved.kind = MouseEvent::Kind::moved;
    moved.button = MouseButton::left;
    moved.at = hover;
    scene.post(moved);
    pause(0.06, stop);
    // The column is measured anew before each scroll, so the direction follows its actual
    // position. The step limit ends the loop if the view does not respond.
    for (int step = 0; step < 60; ++step) {
        const auto now = span();
        if (!now)
            return;
        if (visible(*now)) {
            InsertLog::record(InsertOutcome::ignored, "Pro Tools Ansicht", std::nullopt, DAWTarget::proTools,
                              "«" + session.snapshot.trackName + "» für das Verschieben ins Bild gescrollt");
            pause(0.12, stop);
            return;
        }
        requireFrontmost(pid);
        scene.postScroll(hover, now->first < band->y ? 1 : -1, 0, false);
        pause(0.045, stop);
    }
}

// The exception tells the caller how far it got: changed, unavailable or a cancellation mean the
// button was never pressed, while unconfirmed means it was and the track must be read again. The
// returned snapshot is a fresh reading, not the computed target.
DAWTrackSnapshot ProToolsInsertBridge::moveInsert(const Move& move, const DAWTrackSnapshot& expected,
                                                  Element app, Pid pid, std::stop_token stop) {
    auto& scene = services_.scene;
    const DAWInsertError changed(DAWInsertError::Kind::changed);
    const DAWInsertError unconfirmed(DAWInsertError::Kind::unconfirmed);
    checkCancelled(stop);

    // Checking: nothing is pressed until the track and the input are exactly as expected.
    const Session first = readSession(app);
    if (!(first.snapshot == expected))
        throw changed;
    const auto from = std::size_t(move.from), to = std::size_t(move.to);
    // The size checks come first because the indexing after them is unchecked. A negative slot
    // number turns into a huge index and fails here too.
    if (from >= expected.slots.size() || to >= expected.slots.size() || !expected.slots[from].isOccupied() ||
        !expected.slots[to].isEmpty())
        throw changed;
    auto buttonsUp = [&] {
        return !scene.buttonDown(MouseButton::left) && !scene.buttonDown(MouseButton::right);
    };
    auto inputReady = [&] { return frontmost(pid) && !activeInsertMenu(app) && buttonsUp(); };
    auto modifiersHeld = [&] { return (scene.modifierFlags() & countedModifiers) != 0; };
    if (!inputReady())
        throw changed;
    // Gives the user up to 10 times 0.05, or 0.5 seconds, to let go of modifier keys. Without any
    // held, no time is spent.
    for (int pass = 0; pass < 10; ++pass)
        if (modifiersHeld())
            pause(0.05, stop);
    if (modifiersHeld() || !frontmost(pid))
        throw changed;
    if (!(readSession(app).snapshot == expected) || !buttonsUp())
        throw changed;
    // This session supplies the elements for the drag. An equal snapshot is not enough: window and
    // strip must also be the same elements as in the first reading.
    const Session third = readSession(app);
    if (!(third.snapshot == expected) || !(third.window == first.window) || !(third.strip == first.strip))
        throw changed;
    const auto [start, drop] = dragPoints(move, third, pid, false);

    scene.post(dragEvent(MouseEvent::Kind::moved, start));
    pause(0.045, stop);
    // Repeated after the pointer has moved and time has passed. This is the last stage at which
    // leaving needs no button-up.
    if (!inputReady() || modifiersHeld())
        throw changed;
    if (!(readSession(app).snapshot == expected))
        throw changed;
    // Only a definite false stops the move, since insertPoint may have accepted a point whose
    // exposure was unknown.
    if (editWindowExposure(start, third.window, pid) == false ||
        editWindowExposure(drop, third.window, pid) == false)
        throw changed;

    // Pressed: every way out releases the button, at the drop point only when the drag went through.
    scene.post(dragEvent(MouseEvent::Kind::down, start));
    bool released = false;
    try {
        pause(0.055, stop);
        // Six equal steps: from x 100 to 160 they are 110, 120 and so on. The last uses drop
        // itself, so rounding cannot shift the end point.
        for (int k = 1; k <= 6; ++k) {
            pause(0.022, stop);
            if (!frontmost(pid))
                throw unconfirmed;
            const Point at{start.x + (drop.x - start.x) * k / 6.0, start.y + (drop.y - start.y) * k / 6.0};
            scene.post(dragEvent(MouseEvent::Kind::dragged, k == 6 ? drop : at));
        }
        pause(0.075, stop);
        if (!frontmost(pid))
            throw unconfirmed;
        scene.post(dragEvent(MouseEvent::Kind::up, drop));
        released = true;
    } catch (...) {
        // Released where it was pressed, because the point reached so far may lie over another
        // slot.
        if (!released)
            scene.post(dragEvent(MouseEvent::Kind::up, start));
        // A cancellation ends up here as well and becomes unconfirmed, since the button had
        // already gone down.
        throw unconfirmed;
    }

    // Verifying.
    const DAWTrackSnapshot target = exchanged(expected, move);
    try {
        // The first reading is immediate, then up to 19 follow at 0.07 intervals, about 1.3
        // seconds of waiting. The whole snapshot must match, so a change in another slot is not
        // taken for success.
        for (int read = 0; read < 20; ++read) {
            if (read > 0)
                pause(0.07, stop);
            if (!frontmost(pid))
                break;
            try {
                const Session after = readSession(app);
                if (after.snapshot == target)
                    return after.snapshot;
            } catch (const CancellationError&) {
                // Must stand before the catch-all, which swallows other read errors so that the
                // next pass can try again.
                throw;
            } catch (...) {
            }
        }
    } catch (const CancellationError&) {
        // The button is already released and the insert may have moved, so a plain cancellation
        // would mislead the caller.
        throw unconfirmed;
    }
    std::vector<std::string> children;
    for (const auto& child : kids(third.window, "AXChildren")) {
        const std::string title = str(child, "AXTitle");
        std::string box = "nil";
        if (const auto r = frame(child))
            box = "Optional(\"" + std::to_string(std::int64_t(r->x)) + "," +
                  std::to_string(std::int64_t(r->y)) + "," + std::to_string(std::int64_t(r->width)) + "," +
                  std::to_string(std::int64_t(r->height)) + "\")";
        children.push_back(str(child, "AXRole") + "«" + diagnostic::prefix(title, 20) + "»" + box);
    }
    logDiagnosis("Ziehen " + proToolsInsertSlot::title(move.from) + "→" + proToolsInsertSlot::title(move.to) +
                 " ohne Wirkung: " + diagnostic::point(start) + " → " + diagnostic::point(drop) + " · " +
                 ancestry(third.strip, third.window) +
                 " || Fenster: " + ProToolsInsertMenu::joined(children, " ; "));
    throw unconfirmed;
}

} // namespace qel
