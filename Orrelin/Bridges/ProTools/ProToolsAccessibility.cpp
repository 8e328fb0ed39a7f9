#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"

#include <algorithm>
#include <chrono>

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
    auto value = services_.scene.attribute(element, attribute);
    if (!value)
        return {};
    if (const auto* s = value->get<std::string>())
        return *s;
    if (const auto* t = value->get<platform::AttributedText>())
        return t->text;
    return {};
}

std::optional<platform::Element> ProToolsInsertBridge::attributeElement(Element element,
                                                                        std::string_view attribute) {
    auto value = services_.scene.attribute(element, attribute);
    if (!value)
        return std::nullopt;
    if (const auto* e = value->get<Element>())
        return *e;
    return std::nullopt;
}

std::optional<platform::Rect> ProToolsInsertBridge::frame(Element element) {
    auto position = services_.scene.attribute(element, "AXPosition");
    if (!position)
        return std::nullopt;
    auto size = services_.scene.attribute(element, "AXSize");
    if (!size)
        return std::nullopt;
    const auto* p = position->get<platform::Point>();
    const auto* s = size->get<platform::Size>();
    if (!p || !s)
        return std::nullopt;
    return platform::Rect{p->x, p->y, s->width, s->height};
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

} // namespace qel
