#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "Platform/UiSceneReading.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace qel {

using platform::AXError;
using platform::AXValue;

ProToolsInsertBridge::ProToolsInsertBridge(Services services, Options options)
    : services_(services), options_(std::move(options)) {}

const std::vector<std::string>& ProToolsInsertBridge::menuIdentityAttributes() {
    static const std::vector<std::string> names{"AXRole", "AXTitle"};
    return names;
}

bool ProToolsInsertBridge::frontmost(Pid pid) {
    return services_.workspace.frontmost() == pid;
}

void ProToolsInsertBridge::requireFrontmost(Pid pid) {
    if (!frontmost(pid))
        throw DAWInsertError(DAWInsertError::Kind::changed);
}

void ProToolsInsertBridge::pause(double seconds, std::stop_token stop) {
    const auto duration =
        std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(seconds));
    if (!services_.clock.sleep(duration, stop))
        throw CancellationError();
}

void ProToolsInsertBridge::checkCancelled(std::stop_token stop) {
    if (stop.stop_requested())
        throw CancellationError();
}

std::vector<platform::Element> ProToolsInsertBridge::kids(Element element, std::string_view attribute) {
    auto value = services_.scene.attribute(element, attribute);
    std::vector<Element> list;
    if (!value)
        return list;
    if (const auto* items = value->get<platform::AXArray>())
        for (const auto& item : *items)
            if (const auto* e = item.get<Element>())
                list.push_back(*e);
    return list;
}

std::string ProToolsInsertBridge::str(Element element, std::string_view attribute) {
    return platform::textAttribute(services_.scene, element, attribute);
}

std::optional<platform::Element> ProToolsInsertBridge::attributeElement(Element element,
                                                                        std::string_view attribute) {
    return platform::elementAttribute(services_.scene, element, attribute);
}

std::optional<platform::Rect> ProToolsInsertBridge::frame(Element element) {
    return platform::frameAttribute(services_.scene, element);
}

std::optional<bool> ProToolsInsertBridge::enabled(Element element) {
    auto value = services_.scene.attribute(element, "AXEnabled");
    if (!value)
        return std::nullopt;
    if (const auto* b = value->get<bool>())
        return *b;
    return std::nullopt;
}

void ProToolsInsertBridge::perform(Element element) {
    auto names = services_.scene.actionNames(element);
    const bool pick = names && std::find(names->begin(), names->end(), "AXPick") != names->end();
    const AXError result = services_.scene.perform(element, pick ? "AXPick" : "AXPress");
    if (result != AXError::success && result != AXError::cannotComplete)
        throw DAWInsertError::unavailable(
            "Pro Tools hat den Menübefehl nicht angenommen. Prüfe das geöffnete Insert-Menü.");
}

std::vector<platform::Element> ProToolsInsertBridge::descend(Element root, int limit) {
    std::vector<Element> stack = kids(root, "AXChildren");
    std::vector<Element> result;
    while (!stack.empty()) {
        const Element element = stack.back();
        stack.pop_back();
        if (result.size() >= std::size_t(std::max(limit, 0)))
            throw DAWInsertError(DAWInsertError::Kind::unknownSlots);
        result.push_back(element);
        const auto children = kids(element, "AXChildren");
        stack.insert(stack.end(), children.begin(), children.end());
    }
    return result;
}

void ProToolsInsertBridge::hover(Element element, Pid pid) {
    auto& scene = services_.scene;
    const DAWInsertError changed(DAWInsertError::Kind::changed);
    if (scene.buttonDown(platform::MouseButton::left) || scene.buttonDown(platform::MouseButton::right))
        throw changed;
    if (!frontmost(pid))
        throw changed;
    const auto rect = frame(element);
    if (!rect || !(rect->width > 4) || !(rect->height > 4))
        throw changed;
    const platform::Point centre{rect->x + rect->width * 0.5, rect->y + rect->height * 0.5};
    // The hit test takes single-precision coordinates, as the platform call does.
    const platform::Point asked{double(float(centre.x)), double(float(centre.y))};
    auto hit = scene.elementAt(scene.systemWide(), asked);
    if (!hit)
        throw changed;
    auto owner = scene.pid(*hit);
    if (!owner || *owner != pid)
        throw changed;
    if (!(*hit == element) &&
        !(str(*hit, "AXRole") == "AXMenuItem" && str(*hit, "AXTitle") == str(element, "AXTitle")))
        throw changed;
    platform::MouseEvent event;
    event.kind = platform::MouseEvent::Kind::moved;
    event.button = platform::MouseButton::left;
    event.at = centre;
    scene.post(event);
}

std::optional<std::string> ProToolsInsertBridge::blockingDialog(Element app) {
    for (const auto& child : kids(app, "AXChildren")) {
        if (str(child, "AXRole") != "AXWindow")
            continue;
        const std::string title = str(child, "AXTitle");
        if (title.starts_with("Edit:") || title.starts_with("Mix:") || title.starts_with("Plug-in"))
            continue;
        auto modal = services_.scene.attribute(child, "AXModal");
        const bool isModal = modal && modal->get<bool>() && *modal->get<bool>();
        const std::string subrole = str(child, "AXSubrole");
        if (isModal || subrole == "AXDialog" || subrole == "AXSystemDialog")
            return title.empty() ? std::string("ohne Titel") : title;
    }
    return std::nullopt;
}

namespace {

bool contains(const platform::Rect& r, platform::Point p) {
    return p.x >= r.x && p.x < r.maxX() && p.y >= r.y && p.y < r.maxY();
}

bool near(const platform::Rect& a, const platform::Rect& b, double tolerance) {
    return std::abs(a.x - b.x) < tolerance && std::abs(a.y - b.y) < tolerance &&
           std::abs(a.width - b.width) < tolerance && std::abs(a.height - b.height) < tolerance;
}

std::string decimal(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    std::string text = buffer;
    // As many digits as the value needs, at least one after the point.
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    std::string exact = buffer;
    if (exact.find('.') != std::string::npos || exact.find('e') != std::string::npos)
        return exact;
    return text;
}

std::string rect(const platform::Rect& r) {
    return "(" + decimal(r.x) + ", " + decimal(r.y) + ", " + decimal(r.width) + ", " + decimal(r.height) +
           ")";
}

} // namespace

std::optional<bool> ProToolsInsertBridge::editWindowExposure(platform::Point at, Element window, Pid pid) {
    const auto edit = frame(window);
    if (!edit || !contains(*edit, at))
        return false;
    const auto list = services_.scene.onScreenWindows();
    if (!list)
        return std::nullopt;
    for (const auto& entry : *list) {
        if (entry.alpha <= 0)
            continue;
        if (!contains(entry.bounds, at))
            continue;
        std::optional<std::string> bundle;
        for (const auto& app : services_.workspace.running(std::nullopt))
            if (app.pid == entry.owner)
                bundle = app.bundleID;
        const bool overlayLayer = (bundle == "com.apple.dock" && entry.layer == 20) ||
                                  (bundle == "com.apple.notificationcenterui" && entry.layer == 23);
        if (overlayLayer) {
            std::vector<platform::DisplayInfo> under;
            for (const auto& display : services_.scene.displays())
                if (contains(display.bounds, at))
                    under.push_back(display);
            if (under.size() == 1 && near(entry.bounds, under.front().bounds, 2.0))
                continue;
        }
        const auto& b = entry.bounds;
        return entry.owner == pid && std::abs(b.x - edit->x) < 4 && std::abs(b.maxX() - edit->maxX()) < 4 &&
               std::abs(b.y - edit->y) < 4 && std::abs(b.maxY() - edit->maxY()) < 4;
    }
    return false;
}

std::string ProToolsInsertBridge::topWindows(std::optional<platform::Point> at) {
    if (!at)
        return "-";
    const auto list = services_.scene.onScreenWindows();
    if (!list)
        return "-";
    std::vector<std::string> lines;
    for (const auto& entry : *list) {
        if (!contains(entry.bounds, *at))
            continue;
        lines.push_back((entry.ownerName.empty() ? std::string("?") : entry.ownerName) + " L" +
                        std::to_string(entry.layer) + " a" + decimal(entry.alpha) + " " + rect(entry.bounds));
        if (lines.size() == 4)
            break;
    }
    return ProToolsInsertMenu::joined(lines, " / ");
}

std::string ProToolsInsertBridge::ancestry(Element element, Element window) {
    std::vector<std::string> parts;
    Element current = element;
    for (int level = 0; level < 10; ++level) {
        const std::string title = str(current, "AXTitle");
        std::string shortTitle;
        for (std::size_t i = 0, seen = 0; i < title.size() && seen < 24; ++seen) {
            const auto c = static_cast<unsigned char>(title[i]);
            const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            shortTitle += title.substr(i, n);
            i += n;
        }
        const auto box = frame(current);
        parts.push_back(str(current, "AXRole") + "«" + shortTitle + "» " +
                        (box ? "Optional(" + rect(*box) + ")" : std::string("nil")));
        if (current == window)
            break;
        const auto parent = attributeElement(current, "AXParent");
        if (!parent)
            break;
        current = *parent;
    }
    return ProToolsInsertMenu::joined(parts, " < ");
}

} // namespace qel
