// The eight small Accessibility operations every other part of the Logic bridge reads and acts
// through: readings that never fail loudly, bounded tree walks, and clicks only on elements that
// really lie under the pointer.

#include "Orrelin/Bridges/Logic/LogicInsertBridge.h"
#include "Platform/UiSceneReading.h"
#include "PluginCore/Insert/DAWInsertError.h"

#include <algorithm>

namespace qel {

using platform::AXError;
using platform::AXValue;
using platform::MouseEvent;

std::string LogicInsertBridge::string(Element element, std::string_view attribute) {
    return platform::textAttribute(services_.scene, element, attribute);
}

std::vector<platform::Element> LogicInsertBridge::children(Element element, std::string_view attribute) {
    return platform::elementsAttribute(services_.scene, element, attribute);
}

std::optional<platform::Element> LogicInsertBridge::element(Element element, std::string_view attribute) {
    return platform::elementAttribute(services_.scene, element, attribute);
}

std::optional<platform::Rect> LogicInsertBridge::frame(Element element) {
    return platform::frameAttribute(services_.scene, element);
}

std::vector<platform::Element> LogicInsertBridge::descendants(Element root, int limit, bool includeMenus) {
    std::vector<Element> result;
    std::vector<Element> stack = children(root);
    while (!stack.empty()) {
        Element next = stack.back();
        stack.pop_back();
        if (!includeMenus && string(next, "AXRole") == "AXMenu")
            continue;
        if (int(result.size()) >= limit)
            throw DAWInsertError(DAWInsertError::Kind::unknownSlots);
        result.push_back(next);
        for (auto child : children(next))
            stack.push_back(child);
    }
    return result;
}

bool LogicInsertBridge::hitBelongs(platform::Point point, Element target) {
    auto& scene = services_.scene;
    // The platform takes the point in single precision.
    platform::Point at{double(float(point.x)), double(float(point.y))};
    auto hit = scene.elementAt(scene.systemWide(), at);
    if (!hit)
        return false;
    Element current = *hit;
    for (int tested = 0; tested < 12; ++tested) {
        if (current == target)
            return true;
        if (tested == 11)
            break;
        auto parent = element(current, "AXParent");
        if (!parent)
            return false;
        current = *parent;
    }
    return false;
}

void LogicInsertBridge::clickAtLiveFrame(Element target) {
    auto& scene = services_.scene;
    auto rect = frame(target);
    if (!rect)
        throw DAWInsertError(DAWInsertError::Kind::unknownSlots);
    platform::Point centre{rect->x + rect->width / 2, rect->y + rect->height / 2};
    DAWInsertError changed(DAWInsertError::Kind::changed);
    platform::Point at{double(float(centre.x)), double(float(centre.y))};
    auto hit = scene.elementAt(scene.systemWide(), at);
    if (!hit)
        throw changed;
    auto mine = scene.pid(target);
    auto theirs = scene.pid(*hit);
    if (!mine || !theirs || *mine != *theirs || services_.workspace.frontmost() != *mine)
        throw changed;
    Element current = *hit;
    for (int tested = 0; tested < 10; ++tested) {
        if (current == target) {
            MouseEvent down{MouseEvent::Kind::down, platform::MouseButton::left, centre};
            MouseEvent up{MouseEvent::Kind::up, platform::MouseButton::left, centre};
            scene.post(down);
            scene.post(up);
            return;
        }
        if (tested == 9)
            break;
        auto parent = element(current, "AXParent");
        if (!parent)
            break;
        current = *parent;
    }
    throw changed;
}

void LogicInsertBridge::press(Element target) {
    auto& scene = services_.scene;
    auto names = scene.actionNames(target);
    bool pick = names && std::find(names->begin(), names->end(), "AXPick") != names->end();
    AXError result = scene.perform(target, pick ? "AXPick" : "AXPress");
    if (result == AXError::success)
        return;
    if (result == AXError::actionUnsupported || result == AXError::notImplemented) {
        clickAtLiveFrame(target);
        return;
    }
    throw DAWInsertError::unavailable(
        "Logic hat den Menübefehl nicht bestätigt. Prüfe das offene Menü und versuche es erneut.");
}

} // namespace qel
