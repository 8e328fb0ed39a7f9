// Acting on LUNA and waiting for it: typed text and single keys to LUNA's process, right clicks and
// drags only where LUNA itself lies under the pointer and the user holds nothing, slot context
// menus, the Focus Channel shown through the View menu, and the waits for the browser, its hits and
// an editor window.

#include "Orrelin/Bridges/Luna/LunaInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Bridges/Luna/LunaInsertTexts.h"
#include "PluginCore/Bridges/Luna/LunaNames.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Text.h"

#include <chrono>

namespace qel {

using platform::MouseButton;
using platform::MouseEvent;
using platform::Point;

namespace {

// Sends key and mouse events to LUNA, then polls its accessibility tree until the effect shows.
// Text passes through scalars and utf16 into key events posted to a process, while mouse gestures
// go to the screen and therefore pass requireTarget first. The polling loops wait through pause,
// which throws CancellationError when its sleep is cut short. contextMenu returns with the menu
// still open, so its caller has to press an entry or send Escape.
std::u16string utf16(char32_t scalar) {
    if (scalar < 0x10000)
        return std::u16string(1, char16_t(scalar));
    // Scalars beyond the first plane become a surrogate pair: U+1F600 leaves 0xF600, whose upper
    // ten bits give 0xD83D and whose lower ten bits give 0xDE00.
    scalar -= 0x10000;
    return {char16_t(0xD800 + (scalar >> 10)), char16_t(0xDC00 + (scalar & 0x3FF))};
}

// The Unicode scalars of well-formed UTF-8 text.
std::vector<char32_t> scalars(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        // The mask strips the length bits from the lead byte. For E2 82 AC the length is 3 and the
        // mask 0x0F, so c starts at 2, becomes 0x82 and ends as 0x20AC.
        char32_t c = length == 1 ? byte : byte & (0x7F >> length);
        // The size check keeps a sequence cut off at the end of the text from being read past its
        // end.
        for (int k = 1; k < length && i + std::size_t(k) < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + std::size_t(k)]) & 0x3F);
        out.push_back(c);
        i += std::size_t(length);
    }
    return out;
}

// Caps Lock is not among these flags, so having it on does not block a click.
constexpr std::uint64_t userModifiers = platform::ModifierFlag::shift | platform::ModifierFlag::control |
                                        platform::ModifierFlag::option | platform::ModifierFlag::command;

} // namespace

void LunaInsertBridge::pause(double seconds, std::stop_token stop) {
    auto duration =
        std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(seconds));
    if (!services_.clock.sleep(duration, stop))
        throw CancellationError();
}

void LunaInsertBridge::type(std::string_view text, Pid pid) {
    for (char32_t scalar : scalars(text)) {
        // The key code is 0 for each scalar; the event's text says what is typed. A surrogate pair
        // travels whole in one event.
        platform::KeyEvent down{0, true, 0, utf16(scalar)};
        platform::KeyEvent up{0, false, 0, utf16(scalar)};
        services_.scene.postKey(down, pid);
        services_.scene.postKey(up, pid);
        // Blocks the queue: LUNA takes typed characters one at a time.
        services_.clock.sleep(std::chrono::milliseconds(12));
    }
}

void LunaInsertBridge::pressKey(std::uint16_t virtualKey, Pid pid) {
    services_.scene.postKey({virtualKey, true, 0, {}}, pid);
    services_.scene.postKey({virtualKey, false, 0, {}}, pid);
}

void LunaInsertBridge::requireTarget(Point at, Pid pid) {
    auto& scene = services_.scene;
    // The platform takes the point in single precision.
    Point point{double(float(at.x)), double(float(at.y))};
    // The hit test uses the rounded point, so ownership is checked at the position the platform
    // will use.
    auto hit = scene.elementAt(scene.systemWide(), point);
    if (!hit)
        throw DAWInsertError::unavailable(luna::messages::covered);
    auto owner = scene.pid(*hit);
    if (!owner || *owner != pid)
        throw DAWInsertError::unavailable(luna::messages::covered);
    // A held button or modifier would turn the posted click into another gesture, so this counts
    // as a changed situation, not as a covered window.
    if (scene.buttonDown(MouseButton::left) || (scene.modifierFlags() & userModifiers) != 0)
        throw DAWInsertError(DAWInsertError::Kind::changed);
}

void LunaInsertBridge::rightClick(Point at, Pid pid, std::stop_token stop) {
    // The check comes before the first event, so a refused click leaves the pointer where the user
    // had it.
    requireTarget(at, pid);
    auto& scene = services_.scene;
    scene.post({MouseEvent::Kind::moved, MouseButton::right, at});
    pause(0.09, stop);
    scene.post({MouseEvent::Kind::down, MouseButton::right, at});
    pause(0.05, stop);
    scene.post({MouseEvent::Kind::up, MouseButton::right, at});
    pause(0.05, stop);
}

void LunaInsertBridge::drag(Point from, Point to, Pid pid, std::stop_token stop) {
    requireTarget(from, pid);
    auto& scene = services_.scene;
    scene.post({MouseEvent::Kind::moved, MouseButton::left, from});
    pause(0.12, stop);
    scene.post({MouseEvent::Kind::down, MouseButton::left, from});
    // Once the button is down it comes up again, whatever stops the drag.
    try {
        pause(0.15, stop);
        // Sixteen even steps spread the path over about 0.4 seconds. From x 100 to 260 the pointer
        // goes to 110, 120 and so on, and the last step lands exactly on the target.
        for (int k = 1; k <= 16; ++k) {
            Point step{from.x + (to.x - from.x) * k / 16, from.y + (to.y - from.y) * k / 16};
            scene.post({MouseEvent::Kind::dragged, MouseButton::left, step});
            pause(0.025, stop);
        }
        pause(0.2, stop);
    } catch (...) {
        // The release happens at the pointer's current place, not at the destination the drag has
        // not reached.
        scene.post({MouseEvent::Kind::up, MouseButton::left, scene.pointer()});
        throw;
    }
    // This release stands outside the try block, so a failure here cannot post a second one from
    // the handler.
    scene.post({MouseEvent::Kind::up, MouseButton::left, to});
}

std::vector<platform::Element> LunaInsertBridge::contextMenu(const platform::Rect& slot, Pid pid, Element app,
                                                             std::stop_token stop) {
    rightClick(slot.center(), pid, stop);
    // Fifteen checks of 0.08 seconds give the menu about 1.2 seconds to appear.
    for (int check = 0; check < 15; ++check) {
        pause(0.08, stop);
        for (auto window : elements(app, "AXWindows")) {
            if (string(window, "AXTitle") != "menu")
                continue;
            auto entries = menuItems(window, 0);
            // The menu window can be found before its entries are readable; an empty list leads to
            // another check, so a returned list has at least one entry.
            if (!entries.empty())
                return entries;
            break;
        }
    }
    // Escape goes out before the error, so a menu that appears late is not left open by a caller
    // that stops here.
    pressKey(platform::VirtualKey::escape, pid);
    throw DAWInsertError(DAWInsertError::Kind::unconfirmed);
}

void LunaInsertBridge::removeSlot(const platform::Rect& slot, Pid pid, Element app, std::stop_token stop) {
    rightClick(slot.center(), pid, stop);
    for (int check = 0; check < 10; ++check) {
        pause(0.08, stop);
        for (auto window : elements(app, "AXWindows")) {
            if (string(window, "AXTitle") != "menu")
                continue;
            for (auto entry : menuItems(window, 0))
                if (string(entry, "AXTitle") == "Remove") {
                    (void)services_.scene.perform(entry, "AXPress");
                    return;
                }
            break;
        }
    }
    // Running out of checks ends without an error, so a normal return does not prove that the slot
    // was emptied.
    pressKey(platform::VirtualKey::escape, pid);
}

luna::Strip LunaInsertBridge::focusStrip(Element window, Element app, std::stop_token stop) {
    // A strip that can already be read is returned at once, and the menu command stays unpressed.
    if (auto strip = readStrip(window))
        return *strip;
    auto command = menuItem(app, {"View", "Section", "Focus Channel"});
    if (!command)
        throw DAWInsertError::unavailable(luna::messages::noFocusChannel);
    (void)services_.scene.perform(*command, "AXPress");
    for (int read = 0; read < 10; ++read) {
        pause(0.12, stop);
        if (auto strip = readStrip(window))
            return *strip;
    }
    (void)services_.scene.perform(*command, "AXPress");
    throw DAWInsertError::unavailable(luna::messages::noFocusChannel);
}

bool LunaInsertBridge::waitForBrowser(Element window, const std::string& track, int number,
                                      std::stop_token stop) {
    // Button titles are uppercased before the comparison, so the expected title has to be in upper
    // case too. The number counts slots from one.
    const std::string expected = luna::browserTitle(track, number);
    for (int check = 0; check < 15; ++check) {
        pause(0.1, stop);
        for (auto child : elements(window, "AXChildren"))
            if (string(child, "AXRole") == "AXButton" &&
                text::uppercased(string(child, "AXTitle")) == expected)
                return true;
    }
    return false;
}

bool LunaInsertBridge::waitForHits(Element window, std::stop_token stop) {
    for (int check = 0; check < 6; ++check) {
        // The first wait is longer to let the list react to the term just typed. All six checks
        // together wait 0.95 seconds.
        pause(check == 0 ? 0.35 : 0.12, stop);
        std::optional<Element> list;
        for (auto child : elements(window, "AXChildren")) {
            if (string(child, "AXRole") != "AXOutline")
                continue;
            auto rect = frame(child);
            // The hit list is recognised by its left edge lying below 40; an outline without a
            // readable frame is passed over.
            if (rect && rect->x < 40) {
                list = child;
                break;
            }
        }
        if (!list)
            continue;
        // The outline, its rows and the rows' direct children go into one flat list, because a
        // row's text may sit on an inner element.
        std::vector<luna::Item> items{item(*list)};
        for (auto row : elements(*list, "AXChildren")) {
            items.push_back(item(row));
            for (auto inner : elements(row, "AXChildren"))
                items.push_back(item(inner));
        }
        if (luna::hasHits(items))
            return true;
    }
    return false;
}

std::optional<platform::Element> LunaInsertBridge::waitForEditor(Element app, const std::string& track,
                                                                 int number, std::stop_token stop) {
    for (int check = 0; check < 25; ++check) {
        pause(0.12, stop);
        // The windows are read anew on each check, as the editor may open at any point during the
        // 3 seconds. Track and number must both match, so another effect's editor is not taken for
        // this one.
        for (auto window : elements(app, "AXWindows")) {
            auto title = luna::editorTitle(string(window, "AXTitle"));
            if (title && title->track == track && title->number == number)
                return window;
        }
    }
    return std::nullopt;
}

} // namespace qel
