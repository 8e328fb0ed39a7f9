// Reading LUNA's windows: attributes that never fail loudly, the flat children of a window as items,
// the Focus Channel, the plug-in browser and the menus.

#include "Orrelin/Bridges/Luna/LunaInsertBridge.h"
#include "Platform/UiSceneReading.h"
#include "PluginCore/Bridges/Luna/LunaNames.h"

namespace qel {

using platform::AXValue;

// Turns LUNA's accessibility elements into plain values for the rest of the bridge to decide on.
// The small readers fetch single attributes through the scene in services_; item bundles them into
// a luna::Item, and readStrip hands the items of a window's direct children to luna::readStrip.
// Child titles tell whether the browser is open. Menus are walked either along a path of titles
// from the menu bar or by gathering the entries below an element. Nothing here waits, so callers
// poll.
LunaInsertBridge::LunaInsertBridge(Services services) : services_(services) {}

std::string LunaInsertBridge::string(Element element, std::string_view attribute) {
    return platform::textAttribute(services_.scene, element, attribute);
}

std::vector<platform::Element> LunaInsertBridge::elements(Element element, std::string_view attribute) {
    return platform::elementsAttribute(services_.scene, element, attribute);
}

std::optional<platform::Element> LunaInsertBridge::element(Element element, std::string_view attribute) {
    return platform::elementAttribute(services_.scene, element, attribute);
}

std::optional<platform::Rect> LunaInsertBridge::frame(Element element) {
    return platform::frameAttribute(services_.scene, element);
}

luna::Item LunaInsertBridge::item(Element element) {
    luna::Item result;
    result.role = string(element, "AXRole");
    // Values that are not strings are skipped and leave no gap, so a position in texts does not
    // tell which attribute the text came from.
    for (const char* name : {"AXTitle", "AXDescription", "AXHelp", "AXValue"}) {
        auto value = services_.scene.attribute(element, name);
        if (value)
            if (auto* s = value->get<std::string>())
                result.texts.push_back(*s);
    }
    // An element without a frame stays in the list with a default Rect instead of being dropped.
    result.frame = frame(element).value_or(platform::Rect{});
    return result;
}

std::optional<luna::Strip> LunaInsertBridge::readStrip(Element window) {
    std::vector<luna::Item> items;
    for (auto child : elements(window, "AXChildren"))
        items.push_back(item(child));
    return luna::readStrip(items);
}

std::optional<std::string> LunaInsertBridge::openBrowser(Element window) {
    for (auto child : elements(window, "AXChildren")) {
        auto title = string(child, "AXTitle");
        if (luna::isBrowserTitle(title))
            return title;
    }
    return std::nullopt;
}

void LunaInsertBridge::closeBrowser(Element window) {
    if (!openBrowser(window))
        return;
    // The result of the press is ignored, so a caller that needs the browser gone has to ask
    // openBrowser again.
    for (auto child : elements(window, "AXChildren"))
        if (string(child, "AXTitle") == "CLOSE" && string(child, "AXRole") == "AXButton") {
            (void)services_.scene.perform(child, "AXPress");
            return;
        }
}

namespace {

// The child titled `title`, looked for through the element's menus only.
std::optional<platform::Element> lookUp(LunaInsertBridge& bridge, platform::Element parent,
                                        const std::string& title) {
    for (auto child : bridge.elements(parent, "AXChildren")) {
        if (bridge.string(child, "AXTitle") == title)
            return child;
        // A menu is entered without using up a title: from the menu bar item "View" the search
        // passes through its AXMenu child to reach "Section".
        if (bridge.string(child, "AXRole") == "AXMenu")
            if (auto found = lookUp(bridge, child, title))
                return found;
    }
    return std::nullopt;
}

} // namespace

std::optional<platform::Element> LunaInsertBridge::menuItem(Element app,
                                                            const std::vector<std::string>& path) {
    auto current = element(app, "AXMenuBar");
    for (const auto& title : path) {
        if (!current)
            return std::nullopt;
        current = lookUp(*this, *current, title);
    }
    return current;
}

std::vector<platform::Element> LunaInsertBridge::menuItems(Element parent, int depth) {
    std::vector<Element> found;
    for (auto child : elements(parent, "AXChildren")) {
        if (string(child, "AXRole") == "AXMenuItem") {
            found.push_back(child);
        } else if (depth <= 2) {
            // Counting from depth 0, containers are opened at depths 0, 1 and 2. Menu items are
            // not entered, so the entries of submenus stay out of the result.
            auto deeper = menuItems(child, depth + 1);
            found.insert(found.end(), deeper.begin(), deeper.end());
        }
    }
    return found;
}

} // namespace qel
