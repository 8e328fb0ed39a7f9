// Reading the selected channel's chain in the separate rack window, scrolling a chain cut off at the
// bottom and confirming a shortened channel name; and reading a name field through its inline editor
// without changing it.
#include "Orrelin/Bridges/Reason/ReasonInsertBridge.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/InsertLog.h"

namespace qel {

using Error = DAWInsertError;
using RVS = ReasonVisualState;

namespace {

Error changed() {
    return Error(Error::Kind::changed);
}

bool holds(const platform::Rect& editor, platform::Point p) {
    // Widened by 3 points left and right and 4 at the top and bottom, edges included.
    return p.x >= editor.x - 3 && p.x <= editor.maxX() + 3 && p.y >= editor.y - 4 && p.y <= editor.maxY() + 4;
}

} // namespace

// Reopens the rack for the selected channel and reads it in up to eight passes, each with a fresh
// screenshot. The result carries the very capture its devices were read from, because the dispatch
// methods compare later screenshots and card positions with that one.
ReasonInsertBridge::RackChain
ReasonInsertBridge::readChain(const Window& project, const Mixer& selection, Element ax,
                              const std::optional<ExpectedDevice>& expectedDevice, std::stop_token stop) {
    closeRack(project, ax, stop);
    focusRetry(project, ax, stop);
    openSelectedChain(project, selection, ax, stop);
    const std::string rackTitle = project.song() + " (Rack)";
    for (int pass = 1; pass <= 8; ++pass) {
        // Waiting at the start of each pass gives the rack time to appear or to redraw after a
        // scroll; eight passes add up to 1.6 seconds of waiting.
        wait(0.2, stop);
        std::vector<Element> racks;
        for (const auto& w : elements(ax, "AXWindows"))
            if (string(w, "AXTitle") == rackTitle)
                racks.push_back(w);
        // Two windows with the same rack title cannot be told apart, so that ends the read, while
        // a missing window only costs a pass.
        if (racks.size() > 1)
            throw RVS::rackError();
        if (racks.empty())
            continue;
        const auto rack = identify(racks.front(), project.pid, stop);
        if (!rack)
            continue;
        const Capture c = capture(*rack, stop);
        try {
            auto devices = RVS::chain(c.image, selection.name, selection.isMaster, expectedDevice,
                                      std::nullopt, reader(stop));
            return {*rack, std::move(devices), c};
        } catch (const RVS::RackNameNeedsVerification& needed) {
            // Reason shortened the name in the rack: read the full name in both places.
            focusRetry(project, ax, stop);
            // Whatever is thrown inside this handler bypasses the DAWInsertError handler below, so
            // a change found here ends the read instead of using up another pass.
            const Capture p = capture(project, stop);
            if (!sameStrip(RVS::mixer(p.image, reader(stop)), selection))
                throw changed();
            // Strip coordinates are relative to the screenshot and the click needs screen
            // coordinates: a frame at x 100 and a strip centred at x 240 give 340.
            const std::string mixerName =
                readName({p.frame.x + selection.strip.center().x, p.frame.y + selection.strip.y + 36},
                         project, ax, stop);
            focusRetry(*rack, ax, stop);
            const Capture c2 = capture(*rack, stop);
            // The label found in the first rack capture is compared with the second one below,
            // which only means something while the window has kept its place and size.
            if (c2.frame != c.frame)
                throw changed();
            try {
                // This call is expected to ask for verification again, which yields the label
                // position in the new screenshot.
                RVS::chain(c2.image, selection.name, false, std::nullopt, std::nullopt, reader(stop));
                // Readable without confirmation now: read afresh in the next pass.
                continue;
            } catch (const RVS::RackNameNeedsVerification& again) {
                if (again.label != needed.label)
                    throw changed();
                const std::string rackName =
                    readName({c2.frame.x + again.label.center().x, c2.frame.y + again.label.center().y},
                             *rack, ax, stop);
                if (rackName != mixerName)
                    throw changed();
                // Passing the verified label back in lets the chain be read although the rack
                // shows a shortened name. The expected device is only supplied now, once both full
                // names agree.
                auto devices =
                    RVS::chain(c2.image, selection.name, false, expectedDevice, again, reader(stop));
                return {*rack, std::move(devices), c2};
            }
        } catch (const DAWInsertError& e) {
            // Only the rack message is worth another pass. It is recognised by its text, so any
            // other unavailable error leaves the method.
            if (e.kind() != Error::Kind::unavailable || std::string(e.what()) != RVS::rackMessage)
                throw;
            if (RVS::selectedGroupTouchesBottom(c.image)) {
                InsertLog::record(InsertOutcome::ignored, viewSource, std::nullopt, DAWTarget::reason,
                                  "Rack nach unten gescrollt, um die ganze Kette zu lesen");
                scrollRackDown(*rack, c.frame);
            }
        }
    }
    throw RVS::rackError();
}

// Clicks once, then double-clicks to open the inline editor, takes the value of the text field
// that gets the focus and leaves with Escape. The name is returned only after that field has lost
// the focus.
std::string ReasonInsertBridge::readName(Point at, const Window& window, Element ax, std::stop_token stop) {
    auto& scene = services_.scene;
    auto& workspace = services_.workspace;
    ensureFocused(window, ax);
    // A held button or modifier key would combine with the posted clicks and change their meaning.
    if (!hits(at, window) || scene.buttonDown(platform::MouseButton::left) ||
        scene.buttonDown(platform::MouseButton::right) || (scene.modifierFlags() & 0x1e0000) != 0)
        throw changed();
    // A text field that already has the focus is an edit in progress; the clicks would disturb it,
    // and the loop below could mistake it for the name editor.
    if (const auto focused = element(ax, "AXFocusedUIElement");
        focused && string(*focused, "AXRole") == "AXTextField")
        throw changed();
    if (workspace.frontmost() != window.pid || !hits(at, window))
        throw changed();
    click(at, 1);
    wait(0.045, stop);
    const auto front = workspace.frontmost();
    if (front != window.pid || !hits(at, window))
        throw changed();
    click(at, 2);
    wait(0.045, stop);

    std::optional<Element> editor;
    std::string value;
    for (int look = 1; look <= 5 && !editor; ++look) {
        if (workspace.frontmost() != front)
            throw changed();
        const auto focused = element(ax, "AXFocusedUIElement");
        std::optional<platform::Point> position;
        std::optional<platform::Size> size;
        if (focused && string(*focused, "AXRole") == "AXTextField") {
            const auto p = scene.attribute(*focused, "AXPosition");
            const auto s = scene.attribute(*focused, "AXSize");
            if (p && s) {
                // A position or size of the wrong type is refused at once, whereas a missing one
                // only leads to another look.
                if (!p->is<platform::Point>() || !s->is<platform::Size>())
                    throw changed();
                position = *p->get<platform::Point>();
                size = *s->get<platform::Size>();
            }
        }
        if (!position) {
            if (look == 5)
                throw RVS::rackError();
            wait(0.05, stop);
            continue;
        }
        // The field has to cover the clicked point, otherwise it belongs to something else and its
        // value is not the wanted name.
        if (!holds({position->x, position->y, size->width, size->height}, at))
            throw changed();
        editor = *focused;
        value = string(*editor, "AXValue");
        // Focus is compared again after the value was read, so that Escape goes to the same editor
        // the value came from.
        if (element(ax, "AXFocusedUIElement") != editor)
            throw changed();
        platform::KeyEvent escape;
        escape.virtualKey = platform::VirtualKey::escape;
        escape.down = true;
        scene.postKey(escape, window.pid);
        escape.down = false;
        scene.postKey(escape, window.pid);
    }
    // Six checks of 0.045 seconds give the editor about 0.27 seconds to close. An empty name is
    // refused only after it has closed.
    for (int check = 1; check <= 6; ++check) {
        wait(0.045, stop);
        if (workspace.frontmost() != front)
            throw changed();
        if (element(ax, "AXFocusedUIElement") != editor) {
            if (value.empty())
                throw RVS::rackError();
            return value;
        }
    }
    throw changed();
}

} // namespace qel
