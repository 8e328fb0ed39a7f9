// Moving a track's inserts down one slot each by mouse drags in Digital Performer's Mixing Board,
// each drag confirmed over OSC before the next one.

#include "Orrelin/Bridges/DigitalPerformer/DigitalPerformerInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Text.h"

namespace qel {

using Error = DAWInsertError;
using platform::MouseEvent;
using platform::Point;

namespace {

std::vector<bool> flagsOf(const dp::Slots& slots) {
    std::vector<bool> flags;
    for (const auto& n : slots.names)
        flags.push_back(!n.empty());
    return flags;
}

} // namespace

void DigitalPerformerInsertBridge::shiftDown(DigitalPerformerOSC& osc, platform::Pid pid, int trackIndex,
                                             const std::string& trackName, int trackCount, int from,
                                             int through, std::stop_token stop) {
    auto& scene = services_.scene;
    if (!services_.permissions.accessibilityTrusted())
        throw Error(Error::Kind::permission);
    if (!services_.permissions.screenCapturePreflight())
        throw Error::unavailable("Zum Nachrücken der Inserts sieht Vellumo ins Mixing Board von Digital "
                                 "Performer. Erlaube Vellumo die Bildschirmaufnahme oder schliesse das "
                                 "Effektfenster, um am Ende einzusetzen.");
    auto app = runningApp(pid);
    if (!app)
        throw Error(Error::Kind::changed);
    if (!app->active) {
        services_.workspace.activate(pid);
        wait(0.2, stop);
    }
    const Point savedCursor = scene.pointer();
    std::vector<DigitalPerformerMixingBoard::Parked> parked;
    std::vector<std::string> moved;

    // Every way out from here puts the parked windows back, last parked first, then the cursor.
    auto cleanUp = [&] {
        std::vector<DigitalPerformerMixingBoard::Parked> reversed(parked.rbegin(), parked.rend());
        DigitalPerformerMixingBoard::restore(scene, reversed, pid);
        parked.clear();
        scene.post(MouseEvent{MouseEvent::Kind::moved, platform::MouseButton::left, savedCursor});
    };
    auto failure = [&](const std::string& message) {
        std::string text = message;
        if (!moved.empty()) {
            text += " Bereits verschoben: ";
            for (std::size_t k = 0; k < moved.size(); ++k)
                text += (k ? ", «" : "«") + moved[k] + "»";
            text += ".";
        }
        text += " Bitte im Mixing Board prüfen.";
        return Error::unavailable(text);
    };

    try {
        std::vector<std::vector<bool>> occupancy;
        for (int t = 0; t < trackCount; ++t)
            occupancy.push_back(flagsOf(readSlots(osc, t)));

        for (int i = through - 1; i >= from; --i) {
            if (stop.stop_requested())
                throw CancellationError();
            const Slots before = readSlots(osc, trackIndex);
            if (i + 1 >= before.count() || before.names[std::size_t(i)].empty() ||
                !before.names[std::size_t(i) + 1].empty())
                throw failure("Die Inserts von «" + trackName +
                              "» haben sich während des Nachrückens verändert.");
            for (auto& flags : occupancy)
                flags.resize(std::size_t(before.count()), false);
            occupancy[std::size_t(trackIndex)] = flagsOf(before);
            const std::string name = before.names[std::size_t(i)];

            auto newlyParked =
                DigitalPerformerMixingBoard::parkEffectsWindows(scene, pid, before.count() + 2);
            parked.insert(parked.end(), newlyParked.begin(), newlyParked.end());
            if (!newlyParked.empty())
                wait(0.2, stop);
            if (auto mixing =
                    DigitalPerformerMixingBoard::board(DigitalPerformerMixingBoard::windows(scene, pid))) {
                scene.post(MouseEvent{MouseEvent::Kind::moved, platform::MouseButton::left,
                                      Point{mixing->frame.x + 4, mixing->frame.maxY() - 4}});
                wait(0.15, stop);
            }
            const auto shot = DigitalPerformerMixingBoard::capture(scene, pid, stop);
            const auto found = dp::columns(shot.image);
            const auto boxes = dp::locate(found, occupancy, trackIndex);
            if (!boxes || int(boxes->size()) < i + 2) {
                DigitalPerformerMixingBoard::writeDiagnostics(options_.libraryFolder, shot.image, found,
                                                              occupancy);
                throw failure(
                    "Vellumo findet die Inserts von «" + trackName +
                    "» im Mixing Board nicht eindeutig. Zeige das Mixing Board mit allen Spuren und "
                    "ihren Inserts an.");
            }
            const Point start = (*boxes)[std::size_t(i)].center(),
                        end = (*boxes)[std::size_t(i) + 1].center();
            const Point a{start.x + shot.origin.x, start.y + shot.origin.y};
            const Point b{end.x + shot.origin.x, end.y + shot.origin.y};
            if (coveredByEffectsWindow({a, b}, pid))
                throw failure("Das Effektfenster verdeckt im Mixing Board die Inserts von «" + trackName +
                              "». Schiebe es zur Seite und versuche es erneut.");
            drag(a, b, stop);

            bool confirmed = false;
            for (int read = 0; read < 12 && !confirmed; ++read) {
                wait(0.12, stop);
                std::optional<Slots> after;
                try {
                    after = readSlots(osc, trackIndex);
                } catch (const DigitalPerformerOSC::Error&) {
                } catch (const DAWInsertError&) {
                }
                if (!after || after->count() < i + 2)
                    continue;
                bool unchanged = true;
                const int common = std::min(after->count(), before.count());
                for (int j = 0; j < common; ++j)
                    if (j != i && j != i + 1 && after->names[std::size_t(j)] != before.names[std::size_t(j)])
                        unchanged = false;
                const auto& at = after->names[std::size_t(i)];
                const auto& below = after->names[std::size_t(i) + 1];
                const std::string unexpected = "Digital Performer zeigt nach dem Verschieben von «" + name +
                                               "» eine unerwartete Belegung.";
                if (at.empty()) {
                    if (below == name && unchanged)
                        confirmed = true;
                    else
                        throw failure(unexpected);
                } else if (!below.empty()) {
                    throw failure(unexpected);
                }
            }
            if (!confirmed)
                throw failure("Digital Performer hat «" + name + "» nicht von Insert " + dp::letter(i) +
                              " nach " + dp::letter(i + 1) + " verschoben.");
            moved.push_back(name);
        }
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

void DigitalPerformerInsertBridge::drag(Point from, Point to, std::stop_token stop) {
    auto& scene = services_.scene;
    auto post = [&](MouseEvent::Kind kind, Point at) {
        scene.post(MouseEvent{kind, platform::MouseButton::left, at, 1, 0, MouseEvent::Source::none});
    };
    post(MouseEvent::Kind::moved, from);
    wait(0.08, stop);
    post(MouseEvent::Kind::down, from);
    try {
        wait(0.12, stop);
        for (int k = 1; k <= 10; ++k) {
            const Point at =
                k == 10 ? to
                        : Point{from.x + (to.x - from.x) * k / 10.0, from.y + (to.y - from.y) * k / 10.0};
            post(MouseEvent::Kind::dragged, at);
            wait(0.018, stop);
        }
        wait(0.15, stop);
    } catch (const CancellationError&) {
        // A held button would stay held for the user.
        post(MouseEvent::Kind::up, scene.pointer());
        throw;
    }
    post(MouseEvent::Kind::up, to);
}

bool DigitalPerformerInsertBridge::coveredByEffectsWindow(const std::vector<Point>& points,
                                                          platform::Pid pid) {
    for (const auto& w : DigitalPerformerMixingBoard::windows(services_.scene, pid)) {
        if (!text::startsWith(w.title, DigitalPerformerMixingBoard::effectsPrefix))
            continue;
        const platform::Rect grown{w.frame.x - 4, w.frame.y - 4, w.frame.width + 8, w.frame.height + 8};
        for (const auto& p : points)
            if (p.x >= grown.x && p.x <= grown.maxX() && p.y >= grown.y && p.y <= grown.maxY())
                return true;
    }
    return false;
}

} // namespace qel
