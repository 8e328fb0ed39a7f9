#include "Orrelin/Bridges/Cubase/SteinbergInsertGesture.h"

#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/PropertyList.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace qel {

using platform::Element;
using platform::Image;
using platform::MouseButton;
using platform::MouseEvent;
using platform::Point;
using platform::Rect;
using platform::WindowInfo;
using K = DAWInsertError::Kind;
using Reading = SteinbergScreenReading;

SteinbergGestureError::SteinbergGestureError()
    : std::runtime_error("Die MixConsole hat die Bewegung erhalten. Die endgültige Position ist noch "
                         "unbestätigt. Prüfe die beiden Insert-Plätze, bevor du erneut einsetzt.") {}

const std::string SteinbergInsertGesture::occlusionMessage =
    "Ein Fenster oder Menü verdeckt die Insert-Zeilen in der MixConsole.";

namespace {

constexpr std::uint64_t modifierMask = 0x1E0000;

[[noreturn]] void changed() {
    throw DAWInsertError(K::changed);
}
[[noreturn]] void unreadable() {
    throw DAWInsertError::unavailable(Reading::readingMessage);
}

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool encloses(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.maxX() <= outer.maxX() &&
           inner.maxY() <= outer.maxY();
}

bool intersects(const Rect& a, const Rect& b) {
    return !a.intersected(b).isEmpty();
}

double midY(const Rect& r) {
    return r.y + r.height / 2;
}

Point global(const Rect& frame, Point local) {
    return {frame.x + local.x, frame.y + local.y};
}

// An image cut to a rectangle of whole pixels, or none when the rectangle does not lie inside it.
std::optional<Image> exactCrop(const Image& image, const Rect& rect) {
    const Rect r = Reading::integral(rect);
    if (r.isEmpty() || r.x < 0 || r.y < 0 || r.maxX() > image.width() || r.maxY() > image.height())
        return std::nullopt;
    auto crop = image.cropped(r);
    if (crop.width() != int(r.width) || crop.height() != int(r.height))
        return std::nullopt;
    return crop;
}

std::set<std::uint32_t> numbers(const std::vector<WindowInfo>& list) {
    std::set<std::uint32_t> result;
    for (const auto& w : list)
        result.insert(w.number);
    return result;
}

} // namespace

SteinbergInsertGesture::SteinbergInsertGesture(SteinbergScreen screen, std::stop_token stop)
    : screen_(screen), stop_(std::move(stop)) {}

// ---- Small steps ----

bool SteinbergInsertGesture::isActive(platform::Pid pid) const {
    return screen_.workspace.frontmost() == pid;
}

std::vector<WindowInfo> SteinbergInsertGesture::windowList() const {
    return screen_.scene.onScreenWindows().value_or(std::vector<WindowInfo>{});
}

void SteinbergInsertGesture::idleInput() const {
    auto& scene = screen_.scene;
    if (scene.buttonDown(MouseButton::left) || scene.buttonDown(MouseButton::right) ||
        (scene.modifierFlags() & modifierMask) != 0)
        changed();
}

void SteinbergInsertGesture::post(MouseEvent::Kind kind, Point at, MouseButton button) {
    MouseEvent event;
    event.kind = kind;
    event.button = button;
    event.at = at;
    event.flags = 0;
    event.source = MouseEvent::Source::hidState;
    screen_.scene.post(event);
}

void SteinbergInsertGesture::sleep(double seconds) {
    if (!screen_.clock.sleep(
            std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(seconds)),
            stop_))
        throw platform::Cancelled();
}

bool SteinbergInsertGesture::sleepOrCancelled(double seconds) {
    return screen_.clock.sleep(
        std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(seconds)), stop_);
}

std::optional<Element> SteinbergInsertGesture::focusedWindow(platform::Pid pid) const {
    auto& scene = screen_.scene;
    auto value = scene.attribute(scene.application(pid), "AXFocusedWindow");
    if (!value || !value->is<Element>())
        return std::nullopt;
    return *value->get<Element>();
}

Point SteinbergInsertGesture::parkPoint(const Mixer& mixer) const {
    const Rect& f = mixer.frame;
    return {f.x + f.width / 2, f.y + std::min(0.1 * f.height, 55.0)};
}

bool SteinbergInsertGesture::steinbergDragStarted(std::int64_t since) const {
    auto& scene = screen_.scene;
    if (scene.dragChangeCount() == since)
        return false;
    const auto types = scene.dragTypes();
    return std::any_of(types.begin(), types.end(),
                       [](const std::string& t) { return text::startsWith(t, steinbergDragType); });
}

// ---- Screen reading ----

SteinbergInsertGesture::Mixer SteinbergInsertGesture::locateMixer(platform::Pid pid, DAWTarget target,
                                                                  const CubaseSnapshot& before, int source,
                                                                  int hole) {
    before.validate();
    if (target != DAWTarget::cubase && target != DAWTarget::nuendo)
        changed();
    std::optional<platform::RunningApp> app;
    for (const auto& running : screen_.workspace.running())
        if (running.pid == pid)
            app = running;
    if (!app || app->bundleID != daw::bundleID(target) || !app->bundlePath)
        changed();
    try {
        const auto info = plist::parse(
            files::readBounded(std::filesystem::path(*app->bundlePath) / "Contents/Info.plist", {}));
        const auto* dictionary = info.dictionary();
        const auto* version =
            dictionary ? plist::findString(*dictionary, "CFBundleShortVersionString") : nullptr;
        if (!version || !text::startsWith(*version, target == DAWTarget::cubase ? "16." : "15."))
            changed();
    } catch (const DAWInsertError&) {
        throw;
    } catch (const std::exception&) {
        changed();
    }

    const int n = int(before.slots.size());
    if (source < 0 || source >= n || hole < 0 || hole >= n || hole != source + 1 ||
        !before.slots[std::size_t(source)].occupied() || !before.slots[std::size_t(hole)].empty())
        changed();
    for (const auto& slot : before.slots)
        if (!slot.empty() && slot.children.size() != 1)
            changed();

    if (!screen_.permissions.accessibilityTrusted())
        throw DAWInsertError(K::permission);
    if (!screen_.permissions.screenCapturePreflight())
        throw DAWInsertError::unavailable(Reading::permissionMessage);

    std::vector<WindowInfo> found;
    for (const auto& w : windowList())
        if (w.owner == pid && w.layer == 0 && w.name && text::startsWith(*w.name, "MixConsole - "))
            found.push_back(w);
    if (found.size() != 1)
        unreadable();
    const auto& entry = found.front();
    const Rect& b = entry.bounds;
    if (b.width < 240 || b.width > 8000 || b.height < 240 || b.height > 8000)
        unreadable();

    auto& scene = screen_.scene;
    const Element application = scene.application(pid);
    scene.setMessagingTimeout(application, 0.35);
    std::vector<Element> windows;
    if (auto list = scene.attribute(application, "AXWindows"); list && list->is<platform::AXArray>())
        for (const auto& item : *list->get<platform::AXArray>())
            if (const auto* element = item.get<Element>()) {
                auto title = scene.attribute(*element, "AXTitle");
                if (title && title->is<std::string>() && *title->get<std::string>() == *entry.name)
                    windows.push_back(*element);
            }
    if (windows.size() != 1)
        unreadable();
    return Mixer{*app, entry.number, *entry.name, entry.bounds, windows.front()};
}

Image SteinbergInsertGesture::capture(const Mixer& mixer) {
    std::vector<platform::ShareableWindow> matching;
    for (const auto& w : screen_.scene.shareableWindows(true, stop_))
        if (w.number == mixer.windowID && w.owner == mixer.app.pid && w.title == mixer.title &&
            w.frame == mixer.frame)
            matching.push_back(w);
    if (matching.size() != 1)
        changed();
    return capture(matching.front());
}

Image SteinbergInsertGesture::capture(const platform::ShareableWindow& window) {
    const int width = int(std::lround(window.frame.width));
    const int height = int(std::lround(window.frame.height));
    if (width < 1 || height < 1)
        unreadable();
    platform::CaptureConfig config;
    config.pixelWidth = width;
    config.pixelHeight = height;
    auto image = screen_.scene.captureWindow(window.number, config, stop_);
    if (image.width() != width || image.height() != height)
        changed();
    return image;
}

std::vector<SteinbergWord> SteinbergInsertGesture::words(const Image& image, double minHeight) {
    if (!screen_.recognizer)
        unreadable();
    platform::TextRequest request;
    request.level = platform::TextRequest::Level::accurate;
    request.languageCorrection = false;
    request.minimumTextHeight = minHeight;
    return Reading::words(screen_.recognizer->recognize(image, request, stop_), image.width(),
                          image.height());
}

SteinbergGrid SteinbergInsertGesture::grid(const Image& image, const CubaseSnapshot& snapshot, int source,
                                           int hole) {
    return Reading::measure(words(image, 0.007), snapshot, source, hole);
}

std::string SteinbergInsertGesture::rowLabel(const Image& row) {
    auto enlarged = row.scaled(row.width() * 5, row.height() * 5);
    if (enlarged.isNull())
        changed();
    return Reading::rowLabel(words(enlarged, 0.09));
}

bool SteinbergInsertGesture::standardDesktopBuffer(const WindowInfo& entry, const Rect& covering) const {
    if (!encloses(entry.bounds, covering))
        return false;
    for (const auto& app : screen_.workspace.running())
        if (app.pid == entry.owner && app.bundleID)
            return (*app.bundleID == "com.apple.notificationcenterui" && entry.layer == 23) ||
                   (*app.bundleID == "com.apple.dock" && entry.layer == 20);
    return false;
}

// ---- Window check and focus ----

void SteinbergInsertGesture::check(const Mixer& mixer, std::optional<Rect> local,
                                   const std::set<std::uint32_t>& dragSurfaces,
                                   std::optional<std::vector<WindowInfo>> windows) {
    const platform::Pid pid = mixer.app.pid;
    if (!isActive(pid))
        changed();
    if (focusedWindow(pid) != mixer.axWindow)
        changed();
    const auto list = windows ? std::move(*windows) : windowList();
    auto entry = std::find_if(list.begin(), list.end(),
                              [&](const WindowInfo& w) { return w.number == mixer.windowID; });
    if (entry == list.end() || entry->owner != pid || entry->name != mixer.title ||
        entry->bounds != mixer.frame)
        changed();
    if (!local)
        return;

    const Rect rect = local->translated(entry->bounds.x, entry->bounds.y);
    if (!encloses(entry->bounds, rect))
        unreadable();
    for (auto it = list.begin(); it != entry; ++it) {
        if (it->alpha <= 0.01 || !intersects(it->bounds, rect) || standardDesktopBuffer(*it, mixer.frame) ||
            dragSurfaces.count(it->number))
            continue;
        // The gesture's log channel (subsystem and category of the system log).
        std::fprintf(
            stderr,
            "ch.qelmedia.Vellumo SteinbergInsert: Insert-Zeile verdeckt. Fensterebene %d, DAW-eigen %d, "
            "erlaubte Ziehfenster %d.\n",
            it->layer, int(it->owner == pid), int(dragSurfaces.size()));
        throw DAWInsertError::unavailable(occlusionMessage);
    }

    auto& scene = screen_.scene;
    for (const Point p : {Point{rect.x + 1, midY(rect)}, Point{rect.x + rect.width / 2, midY(rect)},
                          Point{rect.maxX() - 1, midY(rect)}}) {
        // The platform asks with 32-bit coordinates.
        const Point asked{double(float(p.x)), double(float(p.y))};
        auto hit = scene.elementAt(scene.systemWide(), asked);
        if (!hit)
            changed();
        auto owner = scene.pid(*hit);
        if (!owner || *owner != pid)
            changed();
        bool reached = false;
        Element at = *hit;
        for (int examined = 0; examined < 16; ++examined) {
            auto role = scene.attribute(at, "AXRole");
            const std::string name = role && role->is<std::string>() ? *role->get<std::string>() : "";
            if (name == "AXMenu" || name == "AXMenuItem" || name == "AXSheet" || name == "AXPopover")
                changed();
            if (at == mixer.axWindow) {
                reached = true;
                break;
            }
            auto parent = scene.attribute(at, "AXParent");
            if (!parent || !parent->is<Element>())
                break;
            at = *parent->get<Element>();
        }
        if (!reached)
            changed();
    }
}

void SteinbergInsertGesture::focusMixer(const Mixer& mixer) {
    const platform::Pid pid = mixer.app.pid;
    if (!isActive(pid))
        screen_.workspace.activate(pid);
    if (screen_.scene.perform(mixer.axWindow, "AXRaise") != platform::AXError::success)
        unreadable();
    for (int poll = 0; poll < 16; ++poll)
        if (!(isActive(pid) && focusedWindow(pid) == mixer.axWindow))
            sleep(0.04);
    check(mixer);
}

// ---- Probes ----

SteinbergSide SteinbergInsertGesture::sourceSide(const Mixer& mixer, Point point, const std::string& name) {
    const platform::Pid pid = mixer.app.pid;
    check(mixer);
    idleInput();
    const auto previous = numbers(windowList());
    post(MouseEvent::Kind::moved, point);
    post(MouseEvent::Kind::down, point, MouseButton::right);
    post(MouseEvent::Kind::up, point, MouseButton::right);
    try {
        sleep(0.075);
        for (int attempts = 0;;) {
            if (!isActive(pid))
                changed();
            std::vector<platform::ShareableWindow> candidates;
            for (const auto& w : screen_.scene.shareableWindows(true, stop_)) {
                const Rect grown{w.frame.x - 18, w.frame.y - 18, w.frame.width + 36, w.frame.height + 36};
                if (w.owner == pid && !previous.count(w.number) && w.onScreen && w.frame.width >= 120 &&
                    w.frame.height >= 90 && grown.contains(point))
                    candidates.push_back(w);
            }
            if (candidates.size() > 1)
                unreadable();
            if (candidates.size() == 1) {
                sleep(0.22);
                const auto image = visibleRect(candidates.front().frame, mixer, candidates.front().number);
                const auto read = words(image, 0.007);
                std::vector<std::string> lines;
                for (const auto& w : read)
                    lines.push_back(w.text);
                if (const auto side = Reading::menuSide(lines, name)) {
                    escape(pid);
                    return *side;
                }
                if (!read.empty())
                    unreadable();
            }
            if (++attempts >= 12)
                throw DAWInsertError::unavailable("Die Pre-/Post-Fader-Position des belegten Effekts ist im "
                                                  "Kontextmenü nicht eindeutig erkennbar.");
            sleep(0.075);
        }
    } catch (...) {
        escape(pid);
        throw;
    }
}

void SteinbergInsertGesture::confirmSourceCaption(const Mixer& mixer, Point point, const std::string& name) {
    const platform::Pid pid = mixer.app.pid;
    check(mixer);
    post(MouseEvent::Kind::moved, {point.x - 3, point.y});
    sleep(0.32);
    post(MouseEvent::Kind::moved, point);
    const std::string n = text::lowercased(name);
    const std::vector<std::string> expected{n + " - (zum öffnen/schließen des editors klicken)",
                                            n + " - (click to open/close editor)",
                                            n + " - (click to open/close the editor)"};
    const auto deadline = screen_.clock.now() + std::chrono::seconds(5);
    sleep(0.16);
    const auto reading = [&](const Image& image) {
        std::string joined;
        for (const auto& w : words(image, 0.075))
            joined += (joined.empty() ? "" : " ") + w.text;
        return text::lowercased(joined);
    };
    for (;;) {
        if (!isActive(pid) || distance(screen_.scene.pointer(), point) > 1.5)
            changed();
        std::vector<platform::ShareableWindow> candidates;
        for (const auto& w : screen_.scene.shareableWindows(true, stop_))
            if (w.owner == pid && w.layer == 3 && w.frame.width > 20 && w.frame.width < 1000 &&
                w.frame.height < 120 && std::abs(w.frame.x - point.x) < 55 &&
                std::abs(w.frame.y - point.y) < 65)
                candidates.push_back(w);
        if (candidates.size() > 1)
            unreadable();
        if (candidates.size() == 1) {
            const auto& w = candidates.front();
            const auto text = reading(visibleRect(w.frame, mixer, w.number));
            if (std::find(expected.begin(), expected.end(), text) != expected.end() &&
                reading(capture(w)) == text)
                return;
        }
        if (!(screen_.clock.now() < deadline))
            throw DAWInsertError::unavailable("Die MixConsole hat den Namen des Effekts am Ziehpunkt nicht "
                                              "bestätigt. Aktiviere bei Bedarf die "
                                              "Tooltips in den Programmeinstellungen.");
        sleep(0.16);
    }
}

void SteinbergInsertGesture::calibrateEditor(const Mixer& mixer, const CubaseSlot& source,
                                             const std::string& track, Point body, const Callback& validate,
                                             const Callback& confirm) {
    const platform::Pid pid = mixer.app.pid;
    std::set<std::uint32_t> before;
    for (const auto& w : windowList())
        if (w.owner == pid)
            before.insert(w.number);
    const std::string title = track + ": Ins. " + std::to_string(source.index + 1) + " - " + source.name;
    for (const auto& w : windowList())
        if (w.owner == pid && w.name == title)
            throw DAWInsertError::unavailable(
                "Schliesse den schon geöffneten Editor von «" + source.name +
                "», damit Vellumo den Ziehpunkt für genau diesen Insert bestätigen "
                "kann.");
    const Rect local{body.x - mixer.frame.x - 2, body.y - mixer.frame.y - 2, 4, 4};
    check(mixer, local);
    validate();
    check(mixer, local);
    idleInput();
    post(MouseEvent::Kind::down, body);
    post(MouseEvent::Kind::up, body);
    const auto deadline = screen_.clock.now() + std::chrono::seconds(3);
    sleep(0.09);
    const auto editorMessage = [&] {
        return DAWInsertError::unavailable("Der Klick auf Insert " + std::to_string(source.index + 1) +
                                           " hat keinen eindeutig zugehörigen neuen Editor für «" +
                                           source.name + "» geöffnet.");
    };
    auto& scene = screen_.scene;
    Element editor;
    for (;;) {
        if (!isActive(pid))
            changed();
        std::vector<WindowInfo> candidates;
        for (const auto& w : windowList())
            if (w.owner == pid && w.name == title)
                candidates.push_back(w);
        const auto focused = focusedWindow(pid);
        bool found = candidates.size() == 1 && !before.count(candidates.front().number) && focused;
        if (found) {
            auto focusedTitle = scene.attribute(*focused, "AXTitle");
            found =
                focusedTitle && focusedTitle->is<std::string>() && *focusedTitle->get<std::string>() == title;
        }
        if (found) {
            editor = *focused;
            break;
        }
        if (!(screen_.clock.now() < deadline))
            throw editorMessage();
        sleep(0.09);
    }
    auto closeValue = scene.attribute(editor, "AXCloseButton");
    if (!closeValue || !closeValue->is<Element>())
        throw editorMessage();
    const Element close = *closeValue->get<Element>();
    try {
        confirm();
    } catch (...) {
        if (focusedWindow(pid) == editor)
            scene.perform(close, "AXPress");
        throw;
    }
    if (focusedWindow(pid) != editor)
        changed();
    if (scene.perform(close, "AXPress") != platform::AXError::success)
        changed();
    for (int poll = 0; poll < 14; ++poll)
        if (!(isActive(pid) && focusedWindow(pid) == mixer.axWindow))
            sleep(0.05);
    check(mixer);
}

// ---- Visibility and caption verification ----

Image SteinbergInsertGesture::displayImage(const Rect& containing, platform::DisplayInfo& display) {
    std::vector<platform::DisplayInfo> found;
    for (const auto& d : screen_.scene.displays())
        if (encloses(d.bounds, containing))
            found.push_back(d);
    if (found.size() != 1)
        unreadable();
    display = found.front();
    platform::CaptureConfig config;
    config.pixelWidth = int(display.bounds.width);
    config.pixelHeight = int(display.bounds.height);
    config.showsCursor = false;
    auto image = screen_.scene.captureDisplay(display.id, config, stop_);
    if (image.width() != *config.pixelWidth || image.height() != *config.pixelHeight)
        unreadable();
    return image;
}

void SteinbergInsertGesture::verifyVisible(const Image& image, const Rect& local, const Mixer& mixer) {
    platform::DisplayInfo display;
    const auto screenImage = displayImage(mixer.frame, display);
    const Rect r = Reading::integral(local);
    const auto windowCrop = exactCrop(image, r);
    const auto displayCrop = exactCrop(
        screenImage, r.translated(mixer.frame.x - display.bounds.x, mixer.frame.y - display.bounds.y));
    if (!windowCrop || !displayCrop || windowCrop->width() != displayCrop->width() ||
        windowCrop->height() != displayCrop->height())
        unreadable();
    if (!Reading::sameOnDisplay(Reading::pixels(*windowCrop), Reading::pixels(*displayCrop)))
        unreadable();
}

void SteinbergInsertGesture::verifyTrackCaption(const Image& reference, const Rect& rect,
                                                const Mixer& mixer) {
    const auto current = capture(mixer);
    if (!Reading::sameTrackCaption(reference, current, rect))
        throw DAWInsertError::unavailable(
            "Die Kanalbeschriftung hat ihre Position oder Darstellung geändert. "
            "Wähle den gewünschten Kanal erneut aus.");
    verifyVisible(current, rect, mixer);
}

Image SteinbergInsertGesture::visibleRect(const Rect& rect, const Mixer& mixer, std::uint32_t popup) {
    int containing = 0;
    for (const auto& d : screen_.scene.displays())
        containing += encloses(d.bounds, rect) ? 1 : 0;
    if (containing != 1)
        unreadable();
    if (!isActive(mixer.app.pid))
        unreadable();
    const auto list = windowList();
    auto entry =
        std::find_if(list.begin(), list.end(), [&](const WindowInfo& w) { return w.number == popup; });
    if (entry == list.end() || entry->owner != mixer.app.pid)
        changed();
    if (!(std::abs(entry->bounds.x - rect.x) < 1 && std::abs(entry->bounds.y - rect.y) < 1))
        changed();
    for (auto it = list.begin(); it != entry; ++it) {
        if (it->alpha <= 0.01)
            continue;
        if (intersects(it->bounds, entry->bounds) && !standardDesktopBuffer(*it, mixer.frame))
            unreadable();
    }
    platform::DisplayInfo display;
    const auto screenImage = displayImage(rect, display);
    auto crop = exactCrop(screenImage, entry->bounds.translated(-display.bounds.x, -display.bounds.y));
    if (!crop)
        unreadable();
    return *crop;
}

void SteinbergInsertGesture::confirmHole(const Mixer& mixer, const SteinbergGrid& grid, int index,
                                         SteinbergSide side) {
    const Rect row = grid.rowRect(index);
    sleep(0.18);
    check(mixer);
    idleInput();
    post(MouseEvent::Kind::moved, parkPoint(mixer));
    sleep(0.18);
    check(mixer, row);
    idleInput();
    post(MouseEvent::Kind::moved, global(mixer.frame, grid.holeAnchor(index)));
    sleep(0.235);
    check(mixer, row);
    const auto image = capture(mixer);
    verifyVisible(image, row, mixer);
    const auto crop = exactCrop(image, row);
    if (!crop)
        unreadable();
    const auto label = rowLabel(*crop);
    const std::string expected =
        std::to_string(index + 1) + "-" + (side == SteinbergSide::post ? "post" : "pre");
    if (label != expected)
        throw DAWInsertError::unavailable(
            "Der freie Platz " + std::to_string(index + 1) +
            " liegt nicht nachweislich auf derselben Faderseite wie sein Vorgänger.");
}

void SteinbergInsertGesture::checkDragging(const Mixer& mixer, Point point, const Rect& area,
                                           const std::set<std::uint32_t>& previousWindows,
                                           std::int64_t pasteboardCount, bool initiating) {
    auto& scene = screen_.scene;
    if (distance(scene.pointer(), point) > 2.5 || scene.buttonDown(MouseButton::right) ||
        (scene.modifierFlags() & modifierMask) != 0)
        changed();
    if (steinbergDragStarted(pasteboardCount))
        initiating = true;
    const auto list = windowList();
    std::set<std::uint32_t> surfaces;
    if (initiating)
        for (const auto& w : list)
            if (w.owner == mixer.app.pid && w.layer == draggingLayer && !previousWindows.count(w.number) &&
                encloses(w.bounds, mixer.frame))
                surfaces.insert(w.number);
    if (surfaces.size() > 1)
        changed();
    check(mixer, area, surfaces, list);
}

void SteinbergInsertGesture::releaseAfterCancel(Point point, platform::Pid pid) {
    // The session's events reach the application in front; the simulated and the Linux scene have
    // one input stream either way.
    (void)pid;
    post(MouseEvent::Kind::up, point);
}

void SteinbergInsertGesture::escape(platform::Pid pid) {
    for (bool down : {true, false}) {
        platform::KeyEvent key;
        key.virtualKey = platform::VirtualKey::escape;
        key.down = down;
        const bool front = screen_.workspace.frontmost() == pid;
        screen_.scene.postKey(key, front ? std::nullopt : std::optional<platform::Pid>(pid));
    }
}

// ---- The drag ----

void SteinbergInsertGesture::moveToEmpty(platform::Pid pid, DAWTarget target, const CubaseSnapshot& before,
                                         int sourceIndex, int emptyIndex, const Callback& validate,
                                         const Callback& confirmEditor, const Callback& confirmMoved) {
    const Mixer mixer = locateMixer(pid, target, before, sourceIndex, emptyIndex);
    validate();
    focusMixer(mixer);
    const std::string& name = before.slots[std::size_t(sourceIndex)].name;
    const Rect& frame = mixer.frame;

    check(mixer, std::nullopt, {}, windowList());
    idleInput();
    post(MouseEvent::Kind::moved, parkPoint(mixer));
    sleep(0.18);
    const auto image1 = capture(mixer);
    const auto g1 = grid(image1, before, sourceIndex, emptyIndex);
    const auto rowsArea = [&](const SteinbergGrid& g) {
        const Rect a = g.rowRect(sourceIndex), b = g.rowRect(emptyIndex);
        const double x = std::min(a.x, b.x), y = std::min(a.y, b.y);
        return Rect{x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y};
    };
    const Rect area1 = rowsArea(g1);
    check(mixer, area1);
    verifyVisible(image1, area1, mixer);

    const Point dragPoint = global(frame, g1.dragAnchor());
    const SteinbergSide side = sourceSide(mixer, dragPoint, name);
    validate();
    confirmHole(mixer, g1, emptyIndex, side);
    confirmSourceCaption(mixer, dragPoint, name);

    calibrateEditor(mixer, before.slots[std::size_t(sourceIndex)], before.track_name, dragPoint, validate,
                    confirmEditor);
    validate();

    check(mixer);
    idleInput();
    post(MouseEvent::Kind::moved, parkPoint(mixer));
    sleep(0.18);
    const auto image2 = capture(mixer);
    const auto g2 = grid(image2, before, sourceIndex, emptyIndex);
    if (distance(g1.dragAnchor(), g2.dragAnchor()) > 1 ||
        distance(g1.holeAnchor(emptyIndex), g2.holeAnchor(emptyIndex)) > 1 ||
        std::abs(g1.pitch - g2.pitch) > 0.5)
        changed();
    const Rect area2 = rowsArea(g2);
    if (sourceSide(mixer, dragPoint, name) != side)
        changed();
    confirmHole(mixer, g2, emptyIndex, side);
    check(mixer, area2);
    validate();
    verifyTrackCaption(image1, g1.trackCaption, mixer);

    idleInput();
    post(MouseEvent::Kind::moved, dragPoint);
    sleep(0.065);
    const auto image3 = capture(mixer);
    verifyVisible(image3, area2, mixer);
    if (distance(screen_.scene.pointer(), dragPoint) > 1.5)
        changed();
    check(mixer, area2);
    const std::int64_t count0 = screen_.scene.dragChangeCount();
    const auto windows0 = numbers(windowList());
    idleInput();
    post(MouseEvent::Kind::down, dragPoint);

    const Point holePoint = global(frame, g2.holeAnchor(emptyIndex));
    const auto stepPoint = [&](int k) {
        const double t = k / 20.0;
        return Point{dragPoint.x + t * (holePoint.x - dragPoint.x),
                     dragPoint.y + t * (holePoint.y - dragPoint.y)};
    };
    try {
        sleep(0.18);
        if (stop_.stop_requested())
            throw platform::Cancelled();
        checkDragging(mixer, dragPoint, area2, windows0, count0, true);
        post(MouseEvent::Kind::dragged, stepPoint(1));
        for (int k = 1; k <= 19; ++k) {
            sleep(0.035);
            if (stop_.stop_requested())
                throw platform::Cancelled();
            checkDragging(mixer, stepPoint(k), area2, windows0, count0, k < 10);
            post(MouseEvent::Kind::dragged, stepPoint(k + 1));
        }
        sleep(0.035);
        sleep(0.1);
        if (!steinbergDragStarted(count0))
            throw DAWInsertError::unavailable(
                "Die MixConsole hat keine Verschiebung gestartet. Der bisherige "
                "Effektplatz bleibt zur Prüfung sichtbar.");
        validate();
        verifyTrackCaption(image1, g1.trackCaption, mixer);
        checkDragging(mixer, holePoint, area2, windows0, count0, false);
    } catch (...) {
        const auto failure = std::current_exception();
        escape(pid);
        releaseAfterCancel(dragPoint, pid);
        if (!sleepOrCancelled(0.18))
            throw SteinbergGestureError();
        try {
            validate();
        } catch (...) {
            throw SteinbergGestureError();
        }
        std::rethrow_exception(failure);
    }
    post(MouseEvent::Kind::up, holePoint);
    try {
        confirmMoved();
    } catch (...) {
        throw SteinbergGestureError();
    }
}

void SteinbergInsertGesture::preflightRun(platform::Pid pid, DAWTarget target, const CubaseSnapshot& before,
                                          SlotRange sources, const Callback& validate) {
    const int first = sources.lower, hole = sources.upper;
    if (hole - first < 2 || first < 0 || hole < 0 || hole >= int(before.slots.size()))
        changed();
    for (int p = first; p < hole; ++p)
        if (before.slots[std::size_t(p)].state != "occupied")
            changed();
    const Mixer mixer = locateMixer(pid, target, before, hole - 1, hole);
    validate();
    focusMixer(mixer);
    check(mixer);
    idleInput();
    post(MouseEvent::Kind::moved, parkPoint(mixer));
    sleep(0.18);
    const auto reference = capture(mixer);
    const auto r = grid(reference, before, hole - 1, hole);

    std::optional<SteinbergSide> previous;
    SteinbergSide side = SteinbergSide::pre;
    for (int k = hole;; --k) {
        validate();
        check(mixer);
        idleInput();
        post(MouseEvent::Kind::moved, parkPoint(mixer));
        sleep(0.18);
        const auto image = capture(mixer);
        const auto g = grid(image, before, k - 1, hole);
        if (distance(g.holeAnchor(hole), r.holeAnchor(hole)) > 1.0 || std::abs(g.pitch - r.pitch) > 0.5)
            changed();
        verifyTrackCaption(reference, r.trackCaption, mixer);
        const Rect row = g.rowRect(k - 1);
        check(mixer, row);
        verifyVisible(image, row, mixer);
        side = sourceSide(mixer, global(mixer.frame, g.dragAnchor()), before.slots[std::size_t(k - 1)].name);
        if (previous && *previous != side)
            throw DAWInsertError::unavailable(
                "Zwischen Insert " + std::to_string(first + 1) + " und " + std::to_string(hole + 1) +
                " liegt der Fader. Die vorhandenen Effekte behalten ihre Plätze.");
        sleep(0.18);
        if (k - 1 == first)
            break;
        previous = side;
    }
    confirmHole(mixer, r, hole, side);
    validate();
}

} // namespace qel
