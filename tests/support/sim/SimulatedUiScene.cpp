/*
 * Simulates a desktop for tests: a tree of accessibility elements, numbered windows in
 * front-to-back order, and the pointer, keyboard and drag data that act on them. Setup calls build
 * and change the scene, while the accessibility, input and window-list calls answer from that same
 * state and write a transcript stamped with virtual time. The shared state sits behind mutex_;
 * methods ending in Locked expect it to be held, and handlers run with it held yet may call the
 * public methods, so it must be re-entrant. Removed nodes stay in nodes_ marked dead, which keeps
 * pointers and parent walks valid after a handler has removed something.
 */
#include "support/sim/SimulatedUiScene.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace qel::test::sim {

using platform::Expected;
using platform::unexpected;

namespace {

// Uses %g, so whole values print without a fraction and long ones are cut to six significant
// digits: 1920.0 gives 1920, 0.5 gives 0.5 and 1234567.0 gives 1.23457e+06. Transcript text built
// from coordinates depends on this form.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

} // namespace

// Encodes each code point in one to four bytes according to its size. U+00E9, for example, takes
// the two-byte branch: 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29, giving 0xA9.
std::string utf8(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Joins a surrogate pair into one code point and steps i past the second unit. For D83D
        // DE00 the sum is 0x10000 + 0xF400 + 0x200 = 0x1F600. A high surrogate that ends the
        // string has no partner, so it falls through to the three-byte branch; the length check
        // keeps the read inside the text.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// One default display exists from the start, so displays() has an entry without any setup.
// setDisplays replaces this list rather than adding to it.
SimulatedUiScene::SimulatedUiScene(VirtualTime& time) : time_(time) {
    displays_.push_back({1, {0, 0, 1920, 1080}, 1.0});
}

std::string SimulatedUiScene::describe(const AXValue& value) {
    // std::visit picks an overload by the stored type. A new alternative in the value's storage
    // needs its own overload here; without one the code fails to compile or, worse, converts
    // silently to a neighbouring type such as bool or double.
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(const std::string& s) const { return '"' + s + '"'; }
        std::string operator()(const platform::AttributedText& t) const {
            return "attributed \"" + t.text + '"';
        }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return number(d); }
        std::string operator()(Point p) const { return "(" + number(p.x) + ", " + number(p.y) + ")"; }
        std::string operator()(platform::Size s) const { return number(s.width) + "×" + number(s.height); }
        std::string operator()(Rect r) const {
            return "{" + number(r.x) + ", " + number(r.y) + ", " + number(r.width) + "×" + number(r.height) +
                   "}";
        }
        std::string operator()(Element e) const { return "#" + std::to_string(e.id); }
        // Recurses through describe, so nested arrays print with nested brackets. An array holding
        // element 4 and a null prints as [#4, null], and an empty one as [].
        std::string operator()(const platform::AXArray& a) const {
            std::string out = "[";
            for (std::size_t i = 0; i < a.size(); ++i)
                out += (i ? ", " : "") + describe(a[i]);
            return out + "]";
        }
        std::string operator()(AXError e) const { return "error " + std::to_string(int(e)); }
    };
    return std::visit(Visitor{}, value.storage);
}

// Expects mutex_ to be held, since the transcript is shared. The stamp comes from virtual time,
// not the wall clock, which keeps it repeatable: 1.5 seconds prints as [1.500].
void SimulatedUiScene::log(const std::string& line) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%.3f] ", time_.seconds());
    transcript_.add(stamp + line);
}

// ---- Building and changing the scene ----

SceneNode& SimulatedUiScene::newNode(Pid pid, std::uint32_t window, std::uint64_t parent,
                                     const std::string& role) {
    // Ids come from a counter that only goes up, so the id of a removed node is not handed out
    // again and a stale Element cannot come to mean a different node. The caller must hold mutex_
    // for as long as it uses the returned reference.
    std::uint64_t id = nextId_++;
    SceneNode& n = nodes_[id];
    n.id = id;
    n.pid = pid;
    n.window = window;
    n.parent = parent;
    n.role = role;
    return n;
}

SceneNode* SimulatedUiScene::node(std::uint64_t id) {
    auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : &it->second;
}

const SceneNode* SimulatedUiScene::node(std::uint64_t id) const {
    auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : &it->second;
}

SceneApp* SimulatedUiScene::appOf(Pid pid) {
    auto it = apps_.find(pid);
    return it == apps_.end() ? nullptr : &it->second;
}

const SceneApp* SimulatedUiScene::appOf(Pid pid) const {
    auto it = apps_.find(pid);
    return it == apps_.end() ? nullptr : &it->second;
}

const SceneWindow* SimulatedUiScene::windowOf(std::uint32_t number) const {
    auto it = windows_.find(number);
    return it == windows_.end() ? nullptr : &it->second;
}

AppBuilder SimulatedUiScene::app(Pid pid, const std::string& bundleID, const std::string& name) {
    std::lock_guard lock(mutex_);
    SceneNode& n = newNode(pid, 0, 0, "AXApplication");
    n.attributes["AXTitle"] = name;
    // The values are matched to SceneApp's fields by position, so reordering or inserting fields
    // there changes what this line sets. An app added again under the same pid replaces the
    // earlier entry.
    apps_[pid] = SceneApp{pid, bundleID, name, n.id, {}, {}, 6.0, 0, true, false};
    // The first app added becomes frontmost; later ones leave that alone until bringToFront, a
    // click or a quit changes it.
    if (!frontmost_)
        frontmost_ = pid;
    return AppBuilder(*this, pid);
}

void SimulatedUiScene::setDisplays(std::vector<platform::DisplayInfo> displays) {
    std::lock_guard lock(mutex_);
    displays_ = std::move(displays);
}

void SimulatedUiScene::removeLocked(std::uint64_t id) {
    SceneNode* n = node(id);
    if (!n || !n->alive)
        return;
    n->alive = false;
    for (auto child : n->children)
        removeLocked(child);
    if (SceneNode* parent = node(n->parent))
        std::erase(parent->children, id);
    // A node with no parent but a window number is the root of that window. Its window must leave
    // all three containers together, because other methods call windows_.at() on each number in
    // zOrder_ and openMenus_ and would throw on a leftover one.
    if (n->parent == 0 && n->window) {
        windows_.erase(n->window);
        std::erase(zOrder_, n->window);
        std::erase(openMenus_, n->window);
    }
    // Clears focus that pointed at this node, so that a later focus query answers with no value
    // instead of a dead element.
    for (auto& [pid, app] : apps_)
        if (app.focused == id)
            app.focused.reset();
}

void SimulatedUiScene::remove(Element element) {
    std::lock_guard lock(mutex_);
    removeLocked(element.id);
}

void SimulatedUiScene::quit(Pid pid) {
    std::lock_guard lock(mutex_);
    SceneApp* app = appOf(pid);
    if (!app)
        return;
    // The window roots are gathered first because removeLocked erases from windows_, which would
    // invalidate the iterator of a loop running over it.
    std::vector<std::uint64_t> roots{app->element};
    for (const auto& [number, w] : windows_)
        if (w.owner == pid)
            roots.push_back(w.element);
    for (auto id : roots)
        removeLocked(id);
    apps_.erase(pid);
    // Only the loss of the frontmost app moves the front, to the first entry left in apps_ or to
    // none. Readers such as readLocked dereference the app that frontmost_ names, so it must not
    // keep the pid of an app that has gone.
    if (frontmost_ == pid)
        frontmost_ = apps_.empty() ? std::nullopt : std::optional(apps_.begin()->first);
}

void SimulatedUiScene::raiseLocked(std::uint32_t window) {
    if (!windows_.count(window))
        return;
    std::erase(zOrder_, window);
    // An application's own windows of a higher level (floating plug-in windows, its menus) stay in
    // front of a window of its that is raised.
    const SceneWindow& raised = windows_.at(window);
    // Takes the first place, counted from the front, that is not held by a higher window of the
    // same owner. With F (same app, layer 3), X (another app) and W (layer 0) from front to back,
    // raising W skips F, stops at X and gives F, W, X.
    auto at = std::find_if(zOrder_.begin(), zOrder_.end(), [&](std::uint32_t other) {
        const SceneWindow& w = windows_.at(other);
        return w.owner != raised.owner || w.layer <= raised.layer;
    });
    zOrder_.insert(at, window);
}

void SimulatedUiScene::bringToFront(Pid pid) {
    std::lock_guard lock(mutex_);
    if (!appOf(pid))
        return;
    frontmost_ = pid;
    // Splits the order in two while keeping the sequence within each half, so the app's windows
    // keep their stacking among themselves. B1, A1, B2, A2 becomes A1, A2, B1, B2 when A comes to
    // the front.
    std::vector<std::uint32_t> own, others;
    for (auto number : zOrder_)
        (windows_[number].owner == pid ? own : others).push_back(number);
    zOrder_ = own;
    zOrder_.insert(zOrder_.end(), others.begin(), others.end());
}

void SimulatedUiScene::raise(std::uint32_t window) {
    std::lock_guard lock(mutex_);
    raiseLocked(window);
}

void SimulatedUiScene::moveWindow(std::uint32_t window, Point origin) {
    std::lock_guard lock(mutex_);
    const SceneWindow* w = windowOf(window);
    if (!w)
        return;
    SceneNode* root = node(w->element);
    if (!root->frame)
        return;
    // Frames are kept in screen coordinates rather than relative to the parent, so each node and
    // text rectangle of the window must shift by the same amount. Moving a window from (100, 50)
    // to (300, 80) gives 200 and 30, and a button at (110, 60) lands on (310, 90). A root without
    // a frame has no starting point, hence the early return above.
    double dx = origin.x - root->frame->x, dy = origin.y - root->frame->y;
    for (auto& [id, n] : nodes_) {
        if (n.window != window)
            continue;
        if (n.frame)
            n.frame = n.frame->translated(dx, dy);
        for (auto& t : n.texts)
            if (t.rect)
                t.rect = t.rect->translated(dx, dy);
    }
}

// Shows any known window, menu or not. Opening one that is already open merely raises it and does
// not list it twice.
void SimulatedUiScene::openMenuLocked(std::uint32_t window) {
    auto it = windows_.find(window);
    if (it == windows_.end())
        return;
    it->second.onScreen = true;
    // Closing takes a window out of zOrder_, so a reopened one has to be put back; one still
    // listed goes through raiseLocked, which respects layers.
    if (std::find(zOrder_.begin(), zOrder_.end(), window) == zOrder_.end())
        zOrder_.insert(zOrder_.begin(), window);
    else
        raiseLocked(window);
    // openMenus_ keeps the order of opening, with the innermost menu last. closeMenuLocked relies
    // on that order to find submenus, and topMenu to find the current one.
    if (it->second.isMenu && std::find(openMenus_.begin(), openMenus_.end(), window) == openMenus_.end())
        openMenus_.push_back(window);
}

// Hides windows rather than destroying them: they stay in windows_ with onScreen false and can be
// opened again. With open menus 3, 5 and 8, closing 5 also closes 8 and leaves 3; the handlers
// then run for 5 first and 8 second.
void SimulatedUiScene::closeMenuLocked(std::uint32_t window) {
    auto it = windows_.find(window);
    if (it == windows_.end())
        return;
    // Submenus opened from this menu close with it.
    auto pos = std::find(openMenus_.begin(), openMenus_.end(), window);
    std::vector<std::uint32_t> closing(pos, openMenus_.end());
    // A window that is not in openMenus_ gives an empty range, and is then closed on its own. This
    // lets the same method close ordinary windows.
    if (closing.empty())
        closing.push_back(window);
    // Holds copies of the handlers, because removing a window from inside a handler destroys the
    // original function stored in its entry.
    std::vector<std::function<void(SimulatedUiScene&)>> closed;
    for (auto number : closing) {
        auto found = windows_.find(number);
        if (found == windows_.end())
            continue;
        found->second.onScreen = false;
        std::erase(zOrder_, number);
        std::erase(openMenus_, number);
        if (found->second.onClose)
            closed.push_back(found->second.onClose);
    }
    // After the loop: a handler may remove the closed windows.
    for (auto& handler : closed)
        handler(*this);
}

void SimulatedUiScene::setClosesOnCancel(std::uint32_t menu, bool closes) {
    std::lock_guard lock(mutex_);
    if (auto it = windows_.find(menu); it != windows_.end())
        it->second.closesOnCancel = closes;
}

// Keeps one handler per window: a second call replaces the first, and an unknown number is
// ignored. The handler runs each time the menu closes, not just once.
void SimulatedUiScene::onMenuClosed(std::uint32_t menu, std::function<void(SimulatedUiScene&)> handler) {
    std::lock_guard lock(mutex_);
    if (auto it = windows_.find(menu); it != windows_.end())
        it->second.onClose = std::move(handler);
}

void SimulatedUiScene::openMenu(std::uint32_t window) {
    std::lock_guard lock(mutex_);
    openMenuLocked(window);
}

void SimulatedUiScene::closeMenu(std::uint32_t window) {
    std::lock_guard lock(mutex_);
    closeMenuLocked(window);
}

std::optional<std::uint32_t> SimulatedUiScene::topMenu() const {
    std::lock_guard lock(mutex_);
    if (openMenus_.empty())
        return std::nullopt;
    return openMenus_.back();
}

// Affects hit testing alone: deepest stops at a hidden node, so the subtree under it cannot be hit
// either. Attribute reads on these nodes still answer.
void SimulatedUiScene::setHidden(Element element, bool hidden) {
    std::lock_guard lock(mutex_);
    if (SceneNode* n = node(element.id))
        n->visible = !hidden;
}

// Writes straight into the node, past settable and any onSet handler. readLocked looks at stored
// attributes before its built-in ones, so setting AXEnabled or AXRole here overrides the default
// answer, and storing a null makes the read fail with noValue.
void SimulatedUiScene::setValue(Element element, const std::string& name, const AXValue& value) {
    std::lock_guard lock(mutex_);
    if (SceneNode* n = node(element.id))
        n->attributes[name] = value;
}

void SimulatedUiScene::setFocus(Element element) {
    std::lock_guard lock(mutex_);
    if (SceneNode* n = node(element.id))
        if (SceneApp* app = appOf(n->pid))
            app->focused = element.id;
}

// Replaces the whole set of flags. They are kept apart from the modifiers pressed through postKey,
// so a simulated key release does not clear what the user is holding.
void SimulatedUiScene::holdModifiers(std::uint64_t flags) {
    std::lock_guard lock(mutex_);
    heldByUser_ = flags;
}

void SimulatedUiScene::setTrusted(bool trusted) {
    std::lock_guard lock(mutex_);
    trusted_ = trusted;
}

// The counter rises on every write, even one with identical bytes, so a caller comparing
// dragChangeCount before and after still notices it.
void SimulatedUiScene::setDragData(const std::string& type, platform::Bytes data) {
    std::lock_guard lock(mutex_);
    dragData_[type] = std::move(data);
    ++dragChanges_;
}

void SimulatedUiScene::setLayer(std::uint32_t window, int layer) {
    std::lock_guard lock(mutex_);
    if (auto it = windows_.find(window); it != windows_.end())
        it->second.layer = layer;
}

platform::MouseButton SimulatedUiScene::lastButton() const {
    std::lock_guard lock(mutex_);
    return lastButton_;
}

// Runs the change later, under the lock, when virtual time reaches it. The stored callback
// captures this scene by pointer, so the scene must still exist when the callback runs.
void SimulatedUiScene::after(double seconds, std::string what,
                             std::function<void(SimulatedUiScene&)> change) {
    time_.schedule(
        std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(seconds)),
        std::move(what), [this, change = std::move(change)] {
            std::lock_guard lock(mutex_);
            change(*this);
        });
}

void SimulatedUiScene::onMouse(std::function<void(SimulatedUiScene&, const platform::MouseEvent&)> handler) {
    std::lock_guard lock(mutex_);
    mouseModel_ = std::move(handler);
}

void SimulatedUiScene::onDrag(DragHandler handler) {
    std::lock_guard lock(mutex_);
    dragModel_ = std::move(handler);
}

// ---- Faults ----

void SimulatedUiScene::fail(Call call, AXError code, int times, std::optional<Element> element,
                            std::optional<std::string> attribute) {
    // Faults are tried in the order they were added, and the first match wins. Leaving out the
    // element or the attribute makes the fault match any of them.
    std::lock_guard lock(mutex_);
    faults_.push_back(
        {call, code, times, element ? std::optional(element->id) : std::nullopt, std::move(attribute)});
}

void SimulatedUiScene::vanishAfter(Element element, int calls) {
    std::lock_guard lock(mutex_);
    vanishing_[element.id] = calls;
}

void SimulatedUiScene::failWindowList(int times) {
    std::lock_guard lock(mutex_);
    windowListFailures_ = times;
}

void SimulatedUiScene::failCapture(int times, platform::CaptureError::Kind kind) {
    std::lock_guard lock(mutex_);
    captureFailures_ = times;
    captureFailure_ = kind;
}

// Returns the code of the first matching fault and uses up one of its turns. A fault added with 2
// fails two matching calls and is then erased; one added with zero or less is never counted down
// and stays for good.
std::optional<AXError> SimulatedUiScene::faultFor(Call call, std::uint64_t element,
                                                  std::string_view attribute) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->call != Call::any && it->call != call)
            continue;
        if (it->element && *it->element != element)
            continue;
        if (it->attribute && *it->attribute != attribute)
            continue;
        AXError code = it->code;
        // The code was copied out beforehand because erase destroys the entry. Returning at once
        // also means the erased iterator is not used again.
        if (it->remaining > 0 && --it->remaining == 0)
            faults_.erase(it);
        return code;
    }
    return std::nullopt;
}

// Counts down the answers left before an element set up by vanishAfter disappears. Callers invoke
// it after computing their answer: with a count of 1 the first read still succeeds and the next
// one gets invalidElement.
void SimulatedUiScene::touched(std::uint64_t element) {
    auto it = vanishing_.find(element);
    if (it == vanishing_.end())
        return;
    if (--it->second <= 0) {
        vanishing_.erase(it);
        removeLocked(element);
    }
}

// Gives the time to wait and whether the call times out. A latency of 8 with a timeout of 6 waits
// 6 and times out; a latency equal to the timeout still gets its answer. An element without a
// known app, such as the system-wide one, has no delay.
std::pair<double, bool> SimulatedUiScene::delayFor(std::uint64_t element) const {
    const SceneNode* n = node(element);
    const SceneApp* app = n ? appOf(n->pid) : nullptr;
    if (!app || app->latency <= 0)
        return {0, false};
    if (app->latency > app->messagingTimeout)
        return {app->messagingTimeout, true};
    return {app->latency, false};
}

// Call this with mutex_ released. Changes scheduled with after() need the lock while virtual time
// passes, and they are what lets the scene alter during a slow call.
void SimulatedUiScene::wait(double seconds) {
    if (seconds > 0)
        time_.sleep(
            std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(seconds)));
}

// ---- Accessibility ----

Element SimulatedUiScene::application(Pid pid) {
    // A pid without an app still yields an element: its id is danglingAppBase plus the pid. Later
    // calls recognise that range and fail with cannotComplete, as for an application that does not
    // respond, while pid() can subtract the base to get the number back.
    std::lock_guard lock(mutex_);
    const SceneApp* app = appOf(pid);
    return app ? Element{app->element} : Element{danglingAppBase + std::uint32_t(pid)};
}

Expected<Pid, AXError> SimulatedUiScene::pid(Element element) {
    std::lock_guard lock(mutex_);
    if (!trusted_)
        return unexpected(AXError::apiDisabled);
    if (auto code = faultFor(Call::pid, element.id, {}))
        return unexpected(*code);
    if (element.id >= danglingAppBase)
        return Pid(element.id - danglingAppBase);
    const SceneNode* n = node(element.id);
    if (!n || !n->alive)
        return unexpected(AXError::invalidElement);
    return n->pid;
}

// The system-wide element sets the timeout for all present apps, and any other live element sets
// it for the whole app that owns it. Zero asks for the default instead of an instant timeout, and
// a negative value is refused with nothing changed.
AXError SimulatedUiScene::setMessagingTimeout(Element element, double seconds) {
    std::lock_guard lock(mutex_);
    log("setMessagingTimeout #" + std::to_string(element.id) + " " + number(seconds));
    if (seconds < 0)
        return AXError::illegalArgument;
    if (element.id == systemWideId) {
        globalTimeout_ = seconds;
        // Overwrites timeouts set earlier on single apps, so the order of the calls matters: a
        // per-app value has to come after the global one to last.
        for (auto& [pid, app] : apps_)
            app.messagingTimeout = seconds == 0 ? 6.0 : seconds;
        return AXError::success;
    }
    const SceneNode* n = node(element.id);
    if (element.id >= danglingAppBase)
        return AXError::success;
    if (!n || !n->alive)
        return AXError::invalidElement;
    if (SceneApp* app = appOf(n->pid))
        app->messagingTimeout = seconds == 0 ? globalTimeout_ : seconds;
    return AXError::success;
}

std::optional<std::uint64_t> SimulatedUiScene::focusedLocked(Pid pid) const {
    const SceneApp* app = appOf(pid);
    if (!app)
        return std::nullopt;
    if (app->focused)
        return app->focused;
    return std::nullopt;
}

// Lists the names that readLocked can answer, sorted and without duplicates because they pass
// through a set. Keep the two in step: setAttribute uses this list to tell a read-only attribute
// from an unknown one. A listed name can still read as noValue, as AXFocusedWindow does for an app
// without windows.
std::vector<std::string> SimulatedUiScene::namesLocked(const SceneNode& n) const {
    std::set<std::string> names{"AXRole", "AXChildren", "AXEnabled"};
    if (n.parent || n.window)
        names.insert("AXParent");
    if (n.frame)
        names.insert({"AXPosition", "AXSize", "AXFrame"});
    if (n.window)
        names.insert({"AXWindow", "AXTopLevelUIElement"});
    if (n.role == "AXApplication")
        names.insert({"AXWindows", "AXFocusedWindow", "AXMainWindow", "AXFrontmost", "AXHidden",
                      "AXFocusedUIElement"});
    if (n.role == "AXWindow")
        names.insert({"AXMain", "AXMinimized", "AXFocused"});
    if (n.role == "AXApplication" && appOf(n.pid) && appOf(n.pid)->menuBar)
        names.insert("AXMenuBar");
    for (const auto& [name, v] : n.attributes)
        names.insert(name);
    for (const auto& [name, f] : n.computed)
        names.insert(name);
    return {names.begin(), names.end()};
}

// Looks a name up in a fixed order: the special ids first, then the node's computed values, its
// stored attributes, and last the answers derived from the scene. Anything found earlier hides
// what comes later, so a test can override a derived answer. Trust, faults, latency and logging
// belong to the callers.
Expected<AXValue, AXError> SimulatedUiScene::readLocked(std::uint64_t id, std::string_view name) {
    if (id == systemWideId) {
        if (name == "AXFocusedApplication" && frontmost_)
            return AXValue(Element{appOf(*frontmost_)->element});
        if (name == "AXFocusedUIElement" && frontmost_) {
            auto f = focusedLocked(*frontmost_);
            if (f)
                return AXValue(Element{*f});
            return unexpected(AXError::noValue);
        }
        if (name == "AXRole")
            return AXValue("AXSystemWide");
        return unexpected(AXError::attributeUnsupported);
    }
    if (id >= danglingAppBase)
        return unexpected(AXError::cannotComplete);
    SceneNode* n = node(id);
    if (!n || !n->alive)
        return unexpected(AXError::invalidElement);
    if (auto it = n->computed.find(name); it != n->computed.end()) {
        // A computed or stored null is reported as noValue, which keeps an attribute that exists
        // but is empty distinct from attributeUnsupported at the end. An error returned by the
        // callback passes through unchanged.
        auto v = it->second();
        if (v && v->isNull())
            return unexpected(AXError::noValue);
        return v;
    }
    if (auto it = n->attributes.find(name); it != n->attributes.end()) {
        if (it->second.isNull())
            return unexpected(AXError::noValue);
        return it->second;
    }
    const SceneApp* app = appOf(n->pid);
    // Follows zOrder_, so the list runs from front to back and its first entry serves as the
    // focused and main window. Menus are left out, otherwise an open menu would take the place of
    // the window beneath it.
    auto appWindows = [&] {
        platform::AXArray list;
        for (auto number : zOrder_) {
            const SceneWindow& w = windows_.at(number);
            if (w.owner == n->pid && !w.isMenu)
                list.push_back(Element{w.element});
        }
        return list;
    };
    if (name == "AXRole")
        return AXValue(n->role);
    if (name == "AXChildren") {
        platform::AXArray list;
        // An application's children are put together from the menu bar and the current windows,
        // since a window's root node has no parent and is not linked in the tree. Nodes added
        // directly under the application follow after them.
        if (n->role == "AXApplication") {
            if (app && app->menuBar)
                list.push_back(Element{*app->menuBar});
            for (auto& w : appWindows())
                list.push_back(w);
        }
        for (auto child : n->children)
            list.push_back(Element{child});
        return AXValue(list);
    }
    if (name == "AXEnabled")
        return AXValue(true);
    if (name == "AXParent") {
        if (n->parent)
            return AXValue(Element{n->parent});
        if (n->window && app)
            return AXValue(Element{app->element});
        return unexpected(AXError::noValue);
    }
    if (n->frame && name == "AXPosition")
        return AXValue(Point{n->frame->x, n->frame->y});
    if (n->frame && name == "AXSize")
        return AXValue(platform::Size{n->frame->width, n->frame->height});
    if (n->frame && name == "AXFrame")
        return AXValue(*n->frame);
    if (n->window && (name == "AXWindow" || name == "AXTopLevelUIElement"))
        return AXValue(Element{windows_.at(n->window).element});
    if (n->role == "AXApplication") {
        if (name == "AXWindows")
            return AXValue(appWindows());
        if (name == "AXFocusedWindow" || name == "AXMainWindow") {
            auto list = appWindows();
            if (list.empty())
                return unexpected(AXError::noValue);
            return list.front();
        }
        if (name == "AXFrontmost")
            return AXValue(frontmost_ == n->pid);
        if (name == "AXHidden")
            return AXValue(app && app->hidden);
        if (name == "AXMenuBar" && app && app->menuBar)
            return AXValue(Element{*app->menuBar});
        if (name == "AXFocusedUIElement") {
            auto f = focusedLocked(n->pid);
            if (f)
                return AXValue(Element{*f});
            return unexpected(AXError::noValue);
        }
    }
    if (n->role == "AXWindow") {
        if (name == "AXMain" || name == "AXFocused") {
            // The first non-menu window of this app in front-to-back order is the main one;
            // windows of other apps are passed over. This picks the same window as AXMainWindow on
            // the application, so the two answers agree.
            for (auto number : zOrder_) {
                const SceneWindow& w = windows_.at(number);
                if (w.owner == n->pid && !w.isMenu)
                    return AXValue(number == n->window);
            }
            return AXValue(false);
        }
        if (name == "AXMinimized")
            return AXValue(false);
    }
    return unexpected(AXError::attributeUnsupported);
}

// Works in two locked stages with the wait between them. The first checks trust and faults and
// works out the delay; the second reads the value. The answer therefore shows the scene as it is
// after the latency, including an element removed in the meantime. Injected faults and timeouts
// return before touched, so they do not count towards vanishAfter.
Expected<AXValue, AXError> SimulatedUiScene::attribute(Element element, std::string_view name) {
    std::pair<double, bool> delay;
    {
        std::lock_guard lock(mutex_);
        std::string head = "attribute #" + std::to_string(element.id) + " " + std::string(name) + " → ";
        if (!trusted_) {
            log(head + "error -25211");
            return unexpected(AXError::apiDisabled);
        }
        if (auto code = faultFor(Call::attribute, element.id, name)) {
            log(head + "error " + std::to_string(int(*code)));
            return unexpected(*code);
        }
        delay = delayFor(element.id);
    }
    wait(delay.first);
    std::lock_guard lock(mutex_);
    std::string head = "attribute #" + std::to_string(element.id) + " " + std::string(name) + " → ";
    if (delay.second) {
        log(head + "timed out");
        return unexpected(AXError::cannotComplete);
    }
    auto result = readLocked(element.id, name);
    log(head + (result ? describe(*result) : "error " + std::to_string(int(result.error()))));
    touched(element.id);
    return result;
}

// Reads several names in one call that costs a single delay: three names at a latency of 0.5 take
// 0.5 seconds here and 1.5 through attribute. The call counts once towards vanishAfter, whatever
// the number of names.
Expected<platform::AXArray, AXError> SimulatedUiScene::attributes(Element element,
                                                                  std::span<const std::string> names) {
    std::string list;
    for (const auto& name : names)
        list += (list.empty() ? "" : ",") + name;
    std::string head = "attributes #" + std::to_string(element.id) + " " + list + " → ";
    std::pair<double, bool> delay;
    {
        std::lock_guard lock(mutex_);
        if (!trusted_) {
            log(head + "error -25211");
            return unexpected(AXError::apiDisabled);
        }
        // The empty name means that a fault tied to a particular attribute does not fail the batch
        // as a whole; it is matched by name in the loop further down.
        if (auto code = faultFor(Call::attributes, element.id, {})) {
            log(head + "error " + std::to_string(int(*code)));
            return unexpected(*code);
        }
        const SceneNode* n = node(element.id);
        // An app with batchReads off refuses the call at once, without latency, so callers have to
        // fall back to reading names one by one.
        if (n && n->alive && appOf(n->pid) && !appOf(n->pid)->batchReads) {
            log(head + "error -25208");
            return unexpected(AXError::notImplemented);
        }
        delay = delayFor(element.id);
    }
    wait(delay.first);
    std::lock_guard lock(mutex_);
    if (delay.second) {
        log(head + "timed out");
        return unexpected(AXError::cannotComplete);
    }
    const SceneNode* n = node(element.id);
    if (element.id != systemWideId && element.id < danglingAppBase && (!n || !n->alive)) {
        log(head + "error -25202");
        return unexpected(AXError::invalidElement);
    }
    platform::AXArray values;
    // One failing name does not fail the batch. Its error is stored as a value in its own slot, so
    // the result keeps the length and order of the names and callers can pair them by index.
    for (const auto& name : names) {
        if (auto code = faultFor(Call::attribute, element.id, name)) {
            values.push_back(*code);
            continue;
        }
        auto v = readLocked(element.id, name);
        values.push_back(v ? *v : AXValue(v.error()));
    }
    log(head + describe(values));
    touched(element.id);
    return values;
}

Expected<std::vector<std::string>, AXError> SimulatedUiScene::attributeNames(Element element) {
    std::lock_guard lock(mutex_);
    log("attributeNames #" + std::to_string(element.id));
    if (!trusted_)
        return unexpected(AXError::apiDisabled);
    if (auto code = faultFor(Call::attributeNames, element.id, {}))
        return unexpected(*code);
    const SceneNode* n = node(element.id);
    if (!n || !n->alive)
        return unexpected(element.id >= danglingAppBase ? AXError::cannotComplete : AXError::invalidElement);
    // The pointer n stays usable even if this call removes the element, because removal marks the
    // node dead and leaves it in nodes_. The names are thus still returned for the last permitted
    // call.
    touched(element.id);
    return namesLocked(*n);
}

Expected<std::vector<std::string>, AXError> SimulatedUiScene::actionNames(Element element) {
    std::lock_guard lock(mutex_);
    log("actionNames #" + std::to_string(element.id));
    if (!trusted_)
        return unexpected(AXError::apiDisabled);
    if (auto code = faultFor(Call::actionNames, element.id, {}))
        return unexpected(*code);
    const SceneNode* n = node(element.id);
    if (!n || !n->alive)
        return unexpected(element.id >= danglingAppBase ? AXError::cannotComplete : AXError::invalidElement);
    std::vector<std::string> names;
    for (const auto& [name, handler] : n->actions)
        names.push_back(name);
    // Adds actions that performLocked supplies without a handler. The check avoids listing a name
    // twice when the node also has a handler for it. Change this together with the built-in cases
    // there.
    auto add = [&](const char* name) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    if (n->opensMenu)
        add("AXPress");
    if (n->role == "AXWindow")
        add("AXRaise");
    if (n->role == "AXMenu")
        add("AXCancel");
    touched(element.id);
    return names;
}

// Runs the node's own handler, then the built-in effect of the action if there is one. A handler's
// result takes precedence: if AXPress has a handler that returns an error on a node that opens a
// menu, the menu opens and the error is still returned. With neither a handler nor an effect the
// answer is actionUnsupported.
AXError SimulatedUiScene::performLocked(std::uint64_t id, std::string_view action) {
    SceneNode* n = node(id);
    if (!n || !n->alive)
        return id >= danglingAppBase ? AXError::cannotComplete : AXError::invalidElement;
    std::optional<AXError> result;
    for (const auto& [name, handler] : n->actions)
        if (name == action) {
            // Calls a copy, because the handler may change this node's actions and so destroy the
            // function while it is running.
            auto handle = handler;
            result = handle(*this, Element{id});
            break;
        }
    n = node(id);
    if (action == "AXPress" && n->opensMenu) {
        openMenuLocked(*n->opensMenu);
        result = result.value_or(AXError::success);
    } else if (action == "AXRaise" && n->role == "AXWindow") {
        raiseLocked(n->window);
        result = result.value_or(AXError::success);
    } else if (action == "AXCancel" && n->role == "AXMenu" && windowOf(n->window) &&
               windowOf(n->window)->isMenu) {
        // A menu inside a normal window (a pop-up shown in place) closes through its own handler.
        if (windowOf(n->window)->closesOnCancel)
            closeMenuLocked(n->window);
        result = result.value_or(AXError::success);
    }
    return result.value_or(AXError::actionUnsupported);
}

// An injected fault returns before anything is performed, whereas a timeout reports failure after
// the action has taken effect. A caller that retries after a timeout can therefore perform the
// action twice, and tests can check for that.
AXError SimulatedUiScene::perform(Element element, std::string_view action) {
    std::string head = "perform #" + std::to_string(element.id) + " " + std::string(action) + " → ";
    std::pair<double, bool> delay;
    {
        std::lock_guard lock(mutex_);
        if (!trusted_) {
            log(head + "error -25211");
            return AXError::apiDisabled;
        }
        if (auto code = faultFor(Call::perform, element.id, action)) {
            log(head + "error " + std::to_string(int(*code)));
            return *code;
        }
        delay = delayFor(element.id);
    }
    wait(delay.first);
    std::lock_guard lock(mutex_);
    // The application still carries out an action whose answer came too late.
    AXError result = performLocked(element.id, action);
    if (delay.second)
        result = AXError::cannotComplete;
    log(head + (delay.second ? "timed out" : std::to_string(int(result))));
    touched(element.id);
    return result;
}

// Tries the most specific rule first: an onSet handler decides alone, then come the built-in
// window, application and focus effects, then a plain store for names marked settable. The
// remaining names are errors.
AXError SimulatedUiScene::setAttribute(Element element, std::string_view name, const AXValue& value) {
    std::string head = "setAttribute #" + std::to_string(element.id) + " " + std::string(name) + " = " +
                       describe(value) + " → ";
    std::pair<double, bool> delay;
    {
        std::lock_guard lock(mutex_);
        if (!trusted_) {
            log(head + "error -25211");
            return AXError::apiDisabled;
        }
        if (auto code = faultFor(Call::setAttribute, element.id, name)) {
            log(head + "error " + std::to_string(int(*code)));
            return *code;
        }
        delay = delayFor(element.id);
    }
    wait(delay.first);
    std::lock_guard lock(mutex_);
    // Each path after the wait leaves through this helper, so the log line and the vanishing count
    // are not missed. On a timeout it replaces the result with cannotComplete, although the change
    // has already been made.
    auto answer = [&](AXError e) {
        log(head + (delay.second ? "timed out" : std::to_string(int(e))));
        touched(element.id);
        return delay.second ? AXError::cannotComplete : e;
    };
    SceneNode* n = node(element.id);
    if (!n || !n->alive)
        return answer(element.id >= danglingAppBase ? AXError::cannotComplete : AXError::invalidElement);
    if (auto it = n->onSet.find(name); it != n->onSet.end()) {
        auto handler = it->second;
        return answer(handler(*this, element, value));
    }
    if (n->role == "AXApplication" && name == "AXFrontmost") {
        if (value == AXValue(true)) {
            bringToFront(n->pid);
        }
        return answer(AXError::success);
    }
    if (n->role == "AXWindow" && name == "AXMain") {
        if (value == AXValue(true))
            raiseLocked(n->window);
        return answer(AXError::success);
    }
    if (n->role == "AXWindow" && name == "AXPosition" && value.is<Point>()) {
        moveWindow(n->window, *value.get<Point>());
        return answer(AXError::success);
    }
    // Only true moves the focus. Writing false falls through to the settable check and is refused
    // unless the node allows it.
    if (name == "AXFocused" && value == AXValue(true)) {
        if (SceneApp* app = appOf(n->pid))
            app->focused = element.id;
        return answer(AXError::success);
    }
    if (n->settable.count(name)) {
        n->attributes[std::string(name)] = value;
        return answer(AXError::success);
    }
    auto names = namesLocked(*n);
    // Separates an attribute that can be read but not written, which gives illegalArgument, from
    // one the node lacks, which gives attributeUnsupported.
    bool known = std::find(names.begin(), names.end(), name) != names.end();
    return answer(known ? AXError::illegalArgument : AXError::attributeUnsupported);
}

// Finds the innermost node under the point. Each level must contain the point itself, so a child
// reaching outside its parent cannot be hit there, and a node without a frame hides the subtree
// below it.
std::optional<std::uint64_t> SimulatedUiScene::deepest(std::uint64_t id, Point at) const {
    const SceneNode* n = node(id);
    if (!n || !n->alive || !n->visible || !n->frame || !n->frame->contains(at))
        return std::nullopt;
    // Later children are drawn over earlier ones.
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
        if (auto hit = deepest(*it, at))
            return hit;
    return id;
}

// Searches windows from front to back and returns the first hit. A fully transparent window, or
// one whose root does not cover the point, lets the search go on behind it. Giving an owner
// ignores the windows of other apps, even those in front.
std::optional<std::uint64_t> SimulatedUiScene::hitLocked(Point at, std::optional<Pid> owner) const {
    for (auto number : zOrder_) {
        const SceneWindow& w = windows_.at(number);
        if (!w.onScreen || w.alpha <= 0 || (owner && w.owner != *owner))
            continue;
        if (auto hit = deepest(w.element, at))
            return hit;
    }
    return std::nullopt;
}

// Accepts the system-wide element only; an application's element gives illegalArgument. It answers
// at once, without the app's latency, and does not count towards vanishAfter.
Expected<Element, AXError> SimulatedUiScene::elementAt(Element systemWide, Point at) {
    std::lock_guard lock(mutex_);
    std::string head = "elementAt (" + number(at.x) + ", " + number(at.y) + ") → ";
    if (!trusted_) {
        log(head + "error -25211");
        return unexpected(AXError::apiDisabled);
    }
    if (auto code = faultFor(Call::elementAt, systemWide.id, {})) {
        log(head + "error " + std::to_string(int(*code)));
        return unexpected(*code);
    }
    if (systemWide.id != systemWideId) {
        log(head + "error -25201");
        return unexpected(AXError::illegalArgument);
    }
    auto hit = hitLocked(at);
    log(head + (hit ? "#" + std::to_string(*hit) : "error -25212"));
    if (!hit)
        return unexpected(AXError::noValue);
    return Element{*hit};
}

// ---- Input ----

void SimulatedUiScene::clickLocked(std::uint64_t id) {
    SceneNode* n = node(id);
    if (!n)
        return;
    // A click outside the open menus closes them; one in a normal window raises it.
    const SceneWindow* w = windowOf(n->window);
    if (w && !w->isMenu) {
        // Closing the oldest menu takes the later ones with it, so one pass usually empties the
        // list. The loop repeats in case a close handler has opened another menu.
        while (!openMenus_.empty())
            closeMenuLocked(openMenus_.front());
        raiseLocked(n->window);
        frontmost_ = n->pid;
    }
    // Climbs from the hit node to the nearest one that reacts, so a click on a label inside a
    // button reaches the button. An onClick handler receives the node actually hit rather than its
    // own, and replaces the default: no press follows, and no menus are closed after it.
    for (std::uint64_t at = id; at; at = node(at) ? node(at)->parent : 0) {
        SceneNode* target = node(at);
        if (target->onClick) {
            auto handler = target->onClick;
            handler(*this, Element{id});
            return;
        }
        bool pressable = target->opensMenu.has_value();
        for (const auto& [name, handler] : target->actions)
            pressable = pressable || name == "AXPress" || name == "AXPick";
        if (pressable) {
            bool pick = std::any_of(target->actions.begin(), target->actions.end(),
                                    [](const auto& a) { return a.first == "AXPick"; });
            performLocked(at, pick && target->role == "AXMenuItem" ? "AXPick" : "AXPress");
            // Choosing an item dismisses the whole chain of menus. It comes after the action, so
            // the action's handler still finds the menus open.
            if (target->role == "AXMenuItem")
                while (!openMenus_.empty())
                    closeMenuLocked(openMenus_.front());
            return;
        }
    }
}

void SimulatedUiScene::post(const platform::MouseEvent& event) {
    std::lock_guard lock(mutex_);
    postLocked(event, std::nullopt);
}

void SimulatedUiScene::postToProcess(const platform::MouseEvent& event, Pid to) {
    std::lock_guard lock(mutex_);
    postLocked(event, to);
}

void SimulatedUiScene::postLocked(const platform::MouseEvent& event, std::optional<Pid> to) {
    using Kind = platform::MouseEvent::Kind;
    // Indexed by the numeric value of the event kind, so the strings must stay in the order of
    // that enum.
    static const char* kinds[] = {"moved", "down", "dragged", "up"};
    log(std::string("mouse ") + kinds[int(event.kind)] + " (" + number(event.at.x) + ", " +
        number(event.at.y) + ")" + (to ? " to " + std::to_string(*to) : std::string()));
    // An event for an unknown process is logged and then dropped, before it can change the pointer
    // or the buttons.
    if (to && !appOf(*to))
        return;
    // The session's pointer and buttons follow an event sent to a process as well.
    pointer_ = event.at;
    if (mouseModel_) {
        auto handler = mouseModel_;
        handler(*this, event);
    }
    auto bit = 1u << int(event.button);
    // Taken after the mouse handler has run, so windows or elements it changed are already
    // reflected in the hit.
    auto hit = hitLocked(event.at, to);
    switch (event.kind) {
    case Kind::moved:
        // Hovering acts only when the node under the pointer changes; moving within the same node
        // does nothing. Moving onto empty space stores no hit, so coming back opens the submenu
        // and calls onHover again.
        if (hit != hovered_) {
            hovered_ = hit;
            if (hit) {
                SceneNode* n = node(*hit);
                if (n->submenu)
                    openMenuLocked(*n->submenu);
                if (n->onHover) {
                    auto handler = n->onHover;
                    handler(*this, Element{*hit});
                }
            }
        }
        break;
    case Kind::down:
        buttons_ |= bit;
        // Remembers where the press began, which may be nowhere. Without a pressed node the later
        // dragged and up events trigger neither a drag nor a click.
        pressed_ = hit;
        dragging_ = false;
        dragPath_.clear();
        dragFrom_ = event.at;
        break;
    case Kind::dragged:
        if (pressed_) {
            dragging_ = true;
            // The path holds the dragged positions in order. The press point is kept separately as
            // the drag's origin, and the release point reaches the handler as the end position.
            dragPath_.push_back(event.at);
            DragEvent step{Element{*pressed_}, hit ? std::optional(Element{*hit}) : std::nullopt,
                           dragFrom_,          event.at,
                           event.button,       event.flags | heldKeys_ | heldByUser_,
                           dragPath_};
            // Looks for the handler on the node where the press began and then on its parents, not
            // on the node now under the pointer. The nearest one gets the step and the search
            // ends.
            for (std::uint64_t at = *pressed_; at; at = node(at) ? node(at)->parent : 0)
                if (node(at)->onDragStep) {
                    auto handler = node(at)->onDragStep;
                    handler(*this, step);
                    break;
                }
        }
        break;
    case Kind::up: {
        buttons_ &= ~bit;
        lastButton_ = event.button;
        // The press is cleared before any handler runs, so a handler that posts mouse events of
        // its own does not find the old press still active.
        auto pressed = pressed_;
        pressed_.reset();
        if (!pressed)
            break;
        // A single dragged event turns the gesture into a drag, even if it ends on the node it
        // started from. Down and up on #7 is a click; down on #7 and up on #9 with nothing between
        // them is neither.
        if (dragging_) {
            dragging_ = false;
            DragEvent drag{Element{*pressed}, hit ? std::optional(Element{*hit}) : std::nullopt,
                           dragFrom_,         event.at,
                           event.button,      event.flags | heldKeys_ | heldByUser_,
                           dragPath_};
            for (std::uint64_t at = *pressed; at; at = node(at) ? node(at)->parent : 0)
                if (node(at)->onDrag) {
                    auto handler = node(at)->onDrag;
                    handler(*this, drag);
                    return;
                }
            // The scene-wide drag handler is a fallback, reached only when no node from the source
            // upwards has an onDrag handler.
            if (dragModel_) {
                auto handler = dragModel_;
                handler(*this, drag);
            }
        } else if (hit == pressed) {
            clickLocked(*hit);
        }
        break;
    }
    }
}

void SimulatedUiScene::postScroll(Point at, int dy, int dx, bool pixelUnits) {
    std::lock_guard lock(mutex_);
    log("scroll (" + number(at.x) + ", " + number(at.y) + ") dy " + std::to_string(dy) + " dx " +
        std::to_string(dx) + (pixelUnits ? " px" : " lines"));
    auto hit = hitLocked(at);
    // The nearest scrollable ancestor takes the scroll and receives its own element, unlike a
    // click handler, which gets the node that was hit. The kind of unit appears in the transcript
    // alone and is not passed on.
    for (std::uint64_t id = hit.value_or(0); id; id = node(id) ? node(id)->parent : 0)
        if (node(id)->onScroll) {
            auto handler = node(id)->onScroll;
            handler(*this, Element{id}, dy, dx);
            return;
        }
}

// A key is offered in turn to the nearest handler at or above the focused node, to the
// application's own handler, to the escape rule for menus, and last to the text of the focused
// field. A handler that returns true ends the search.
void SimulatedUiScene::postKey(const platform::KeyEvent& event, std::optional<Pid> to) {
    std::lock_guard lock(mutex_);
    log("key " + std::to_string(event.virtualKey) + (event.down ? " down" : " up") +
        (event.text.empty() ? "" : " \"" + utf8(event.text) + "\"") +
        (to ? " to " + std::to_string(*to) : std::string()));
    std::uint64_t flag = 0;
    switch (event.virtualKey) {
    case platform::VirtualKey::shift:
        flag = platform::ModifierFlag::shift;
        break;
    case platform::VirtualKey::control:
        flag = platform::ModifierFlag::control;
        break;
    case platform::VirtualKey::option:
        flag = platform::ModifierFlag::option;
        break;
    case platform::VirtualKey::command:
        flag = platform::ModifierFlag::command;
        break;
    }
    if (flag) {
        // Modifiers update the held flags and go no further, whichever process the event names.
        // After shift and command go down both flags are set; releasing shift clears its bit and
        // leaves command.
        heldKeys_ = event.down ? heldKeys_ | flag : heldKeys_ & ~flag;
        return;
    }
    if (!event.down)
        return;
    Pid target = to.value_or(frontmost_.value_or(0));
    if (!appOf(target))
        return;
    auto focused = focusedLocked(target);
    for (std::uint64_t id = focused.value_or(0); id; id = node(id) ? node(id)->parent : 0)
        if (node(id)->onKey) {
            auto handler = node(id)->onKey;
            if (handler(*this, Element{focused.value_or(id)}, event))
                return;
            // Only the nearest handler is asked. If it declines, handlers further up are skipped
            // and the application's handler comes next.
            break;
        }
    if (SceneNode* app = node(appOf(target)->element); app->onKey) {
        auto handler = app->onKey;
        if (handler(*this, Element{app->id}, event))
            return;
    }
    if (event.virtualKey == platform::VirtualKey::escape) {
        // Goes backwards to close the target app's most recently opened menu, so each escape steps
        // back one level. The return must follow at once, because closing erases from openMenus_
        // and invalidates the iterator.
        for (auto it = openMenus_.rbegin(); it != openMenus_.rend(); ++it)
            if (windows_.at(*it).owner == target) {
                closeMenuLocked(*it);
                return;
            }
        return;
    }
    if (!focused)
        return;
    SceneNode* field = node(*focused);
    // Typing changes only fields whose AXValue is marked settable. The text is stored directly, so
    // an onSet handler for AXValue does not run for typed keys.
    if (!field->settable.count("AXValue"))
        return;
    std::string current;
    if (auto it = field->attributes.find("AXValue");
        it != field->attributes.end() && it->second.is<std::string>())
        current = *it->second.get<std::string>();
    // Deletes one whole code point, not one byte: trailing UTF-8 continuation bytes go first, then
    // the lead byte. For text ending in C3 A9 the loop drops A9 and the next step drops C3. An
    // empty field stays empty.
    if (event.virtualKey == platform::VirtualKey::deleteKey) {
        while (!current.empty() && (static_cast<unsigned char>(current.back()) & 0xC0) == 0x80)
            current.pop_back();
        if (!current.empty())
            current.pop_back();
    } else {
        current += utf8(event.text);
    }
    field->attributes["AXValue"] = current;
}

bool SimulatedUiScene::buttonDown(platform::MouseButton button) {
    std::lock_guard lock(mutex_);
    return buttons_ & (1u << int(button));
}

// Combines modifiers pressed through postKey with those set by holdModifiers, as drag events do,
// so both sources look alike to the reader.
std::uint64_t SimulatedUiScene::modifierFlags() {
    std::lock_guard lock(mutex_);
    return heldKeys_ | heldByUser_;
}

Point SimulatedUiScene::pointer() {
    std::lock_guard lock(mutex_);
    return pointer_;
}

// ---- The window list ----

std::optional<std::vector<platform::WindowInfo>> SimulatedUiScene::onScreenWindows() {
    std::lock_guard lock(mutex_);
    // A positive count fails that many calls and then recovers; a negative one is not counted down
    // and fails for good. Failure is an empty optional, distinct from an empty list, which means
    // no windows are on screen.
    if (windowListFailures_ != 0) {
        if (windowListFailures_ > 0)
            --windowListFailures_;
        log("onScreenWindows → unreadable");
        return std::nullopt;
    }
    std::vector<platform::WindowInfo> list;
    for (auto number : zOrder_) {
        const SceneWindow& w = windows_.at(number);
        if (!w.onScreen)
            continue;
        const SceneNode& n = nodes_.at(w.element);
        const SceneApp* app = appOf(w.owner);
        std::optional<std::string> title;
        // A title that is missing or not a string stays unset instead of becoming an empty string,
        // so a caller can tell an untitled window apart. Computed titles are not consulted here.
        if (auto it = n.attributes.find("AXTitle"); it != n.attributes.end() && it->second.is<std::string>())
            title = *it->second.get<std::string>();
        list.push_back({number, w.owner, app ? app->name : std::string(), title, w.layer, w.alpha,
                        n.frame.value_or(Rect{})});
    }
    log("onScreenWindows → " + std::to_string(list.size()) + " windows");
    return list;
}

std::vector<platform::DisplayInfo> SimulatedUiScene::displays() {
    std::lock_guard lock(mutex_);
    return displays_;
}

std::int64_t SimulatedUiScene::dragChangeCount() {
    std::lock_guard lock(mutex_);
    return dragChanges_;
}

std::optional<platform::Bytes> SimulatedUiScene::dragData(std::string_view type) {
    std::lock_guard lock(mutex_);
    auto it = dragData_.find(type);
    if (it == dragData_.end())
        return std::nullopt;
    return it->second;
}

std::vector<std::string> SimulatedUiScene::dragTypes() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> types;
    for (const auto& [type, data] : dragData_)
        types.push_back(type);
    return types;
}

// ---- Direct reads ----

std::optional<AXValue> SimulatedUiScene::valueOf(Element element, const std::string& name) const {
    // Lets a test inspect the scene without disturbing it: no trust check, fault, latency or
    // transcript line applies, and the read does not count towards vanishAfter. All read errors
    // become an empty result, so a missing value and an unsupported name look the same.
    std::lock_guard lock(mutex_);
    auto self = const_cast<SimulatedUiScene*>(this);
    auto v = self->readLocked(element.id, name);
    if (!v)
        return std::nullopt;
    return *v;
}

bool SimulatedUiScene::isAlive(Element element) const {
    std::lock_guard lock(mutex_);
    const SceneNode* n = node(element.id);
    // Both checks are needed: an id that was never given out has no node, while a removed element
    // still has one with the flag cleared.
    return n && n->alive;
}

std::optional<Element> SimulatedUiScene::find(Pid pid, const std::string& role,
                                              const std::string& title) const {
    std::lock_guard lock(mutex_);
    for (const auto& [id, n] : nodes_) {
        if (!n.alive || n.pid != pid || n.role != role)
            continue;
        auto it = n.attributes.find("AXTitle");
        // An empty title matches any node of that role, with or without a title. Only stored
        // titles are compared, not computed ones, and the first match in nodes_ is returned.
        if (title.empty() || (it != n.attributes.end() && it->second == AXValue(title)))
            return Element{id};
    }
    return std::nullopt;
}

std::optional<Pid> SimulatedUiScene::frontmost() const {
    std::lock_guard lock(mutex_);
    return frontmost_;
}

// Lists the front-to-back order without windows that are off screen. The filter is needed because
// raising a window puts it into zOrder_ whether or not it is shown.
std::vector<std::uint32_t> SimulatedUiScene::windowOrder() const {
    std::lock_guard lock(mutex_);
    std::vector<std::uint32_t> order;
    for (auto number : zOrder_)
        if (windows_.at(number).onScreen)
            order.push_back(number);
    return order;
}

} // namespace qel::test::sim
