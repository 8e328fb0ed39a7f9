// Reason's windows, focus, screenshots, clicks, scrolling and menus, and the Accessibility reads
// beneath them. Anything that shows the user changed Reason since it was read is `changed`.
#include "Orrelin/Bridges/Reason/ReasonInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/HostPluginName.h"
#include "PluginCore/Research/ManufacturerSources.h"

#include <algorithm>

namespace qel {

using Error = DAWInsertError;
using platform::AXValue;
using RVS = ReasonVisualState;

namespace {

constexpr const char* rackSuffix = " (Rack)";

Error changed() {
    return Error(Error::Kind::changed);
}

} // namespace

std::vector<platform::Element> ReasonInsertBridge::elements(Element of, std::string_view attribute) {
    std::vector<Element> list;
    const auto value = services_.scene.attribute(of, attribute);
    if (!value)
        return list;
    if (const auto* array = value->get<platform::AXArray>())
        for (const auto& item : *array) {
            const auto* e = item.get<Element>();
            if (!e)
                return {};
            list.push_back(*e);
        }
    return list;
}

std::optional<platform::Element> ReasonInsertBridge::element(Element of, std::string_view attribute) {
    const auto value = services_.scene.attribute(of, attribute);
    if (!value)
        return std::nullopt;
    if (const auto* e = value->get<Element>())
        return *e;
    return std::nullopt;
}

std::string ReasonInsertBridge::string(Element of, std::string_view attribute) {
    const auto value = services_.scene.attribute(of, attribute);
    if (!value)
        return {};
    if (const auto* s = value->get<std::string>())
        return *s;
    if (const auto* t = value->get<platform::AttributedText>())
        return t->text;
    return {};
}

void ReasonInsertBridge::click(Point point, int count) {
    platform::MouseEvent down;
    down.kind = platform::MouseEvent::Kind::down;
    down.at = point;
    down.clickState = count;
    platform::MouseEvent up = down;
    up.kind = platform::MouseEvent::Kind::up;
    services_.scene.post(down);
    services_.scene.post(up);
}

bool ReasonInsertBridge::movePointer(Point point) {
    platform::MouseEvent move;
    move.kind = platform::MouseEvent::Kind::moved;
    move.at = point;
    services_.scene.post(move);
    return true;
}

std::optional<std::pair<std::string, std::string>>
ReasonInsertBridge::mixerTitles(const std::vector<std::string>& titles) {
    if (titles.size() == 1) {
        if (titles.front().empty())
            return std::nullopt;
        return std::pair{titles.front(), titles.front()};
    }
    if (titles.size() != 2)
        return std::nullopt;
    for (const auto& t : titles) {
        if (t.empty())
            continue;
        for (const auto& m : titles)
            for (const char* suffix : {" (Hauptmixer)", " (Main Mixer)"})
                if (m == t + suffix)
                    return std::pair{t, m};
    }
    return std::nullopt;
}

std::vector<platform::ShareableWindow> ReasonInsertBridge::shareableWindows(std::stop_token stop) {
    try {
        return services_.scene.shareableWindows(true, stop);
    } catch (const platform::Cancelled&) {
        throw CancellationError();
    }
}

std::optional<ReasonInsertBridge::Window> ReasonInsertBridge::identify(Element of, platform::Pid pid,
                                                                       std::stop_token stop) {
    const std::string title = string(of, "AXTitle");
    std::optional<platform::ShareableWindow> found;
    int count = 0;
    for (const auto& w : shareableWindows(stop))
        if (w.owner == pid && w.title && *w.title == title && w.layer < 3) {
            found = w;
            ++count;
        }
    if (count != 1)
        return std::nullopt;
    return Window{of, found->number, title, pid, std::nullopt};
}

ReasonInsertBridge::Capture ReasonInsertBridge::capture(const Window& window, std::stop_token stop) {
    std::optional<platform::ShareableWindow> found;
    int count = 0;
    for (const auto& w : shareableWindows(stop))
        if (w.number == window.id && w.owner == window.pid && w.title && *w.title == window.title) {
            found = w;
            ++count;
        }
    if (count != 1 || !found->onScreen)
        throw changed();
    const Rect frame = found->frame;
    if (frame.width < 580 || frame.width > 5500 || frame.height < 300 || frame.height > 4200)
        throw changed();
    platform::CaptureConfig config;
    config.pixelWidth = int(frame.width);
    config.pixelHeight = int(frame.height);
    config.showsCursor = false;
    config.includesShadow = false;
    platform::Image image;
    try {
        image = services_.scene.captureWindow(window.id, config, stop);
    } catch (const platform::Cancelled&) {
        throw CancellationError();
    }
    if (image.width() != *config.pixelWidth || image.height() != *config.pixelHeight)
        throw changed();
    return {std::move(image), frame};
}

bool ReasonInsertBridge::hits(Point point, const Window& window) {
    auto& scene = services_.scene;
    const auto hit = scene.elementAt(scene.systemWide(), {float(point.x), float(point.y)});
    if (!hit)
        return false;
    return element(*hit, "AXWindow").value_or(*hit) == window.element;
}

void ReasonInsertBridge::ensureFocused(const Window& window, Element ax) {
    if (services_.workspace.frontmost() != window.pid)
        throw changed();
    const auto focused = element(ax, "AXFocusedWindow");
    if (!focused || *focused != window.element || string(*focused, "AXTitle") != window.title)
        throw changed();
    for (const auto& child : elements(*focused, "AXChildren"))
        if (string(child, "AXRole") == "AXSheet")
            throw changed();
}

void ReasonInsertBridge::scrollRackDown(const Window& window, const Rect& frame) {
    const Point p = frame.center();
    if (!hits(p, window) || services_.scene.buttonDown(platform::MouseButton::left) || !movePointer(p))
        return;
    services_.scene.postScroll(p, -60, 0, true);
}

void ReasonInsertBridge::openSelectedChain(const Window& project, const Mixer& selection, Element ax,
                                           std::stop_token stop) {
    for (int attempt = 1; attempt <= 5; ++attempt) {
        const Capture c = capture(project, stop);
        const Mixer m = RVS::mixer(c.image, reader(stop));
        if (!sameStrip(m, selection))
            throw changed();
        ensureFocused(project, ax);
        const Point p{c.frame.x + m.editInserts.x, c.frame.y + m.editInserts.y};
        if (!c.frame.contains(p))
            throw changed();
        if (!hits(p, project)) {
            // Something covers the button.
            if (attempt == 5)
                break;
            wait(0.1, stop);
            continue;
        }
        ensureFocused(project, ax);
        click(p, 1);
        return;
    }
    throw RVS::mixerError();
}

void ReasonInsertBridge::closeRack(const Window& project, Element ax, std::stop_token stop) {
    const std::string title = project.song() + rackSuffix;
    auto racks = [&] {
        std::vector<Element> found;
        for (const auto& w : elements(ax, "AXWindows"))
            if (string(w, "AXTitle") == title)
                found.push_back(w);
        return found;
    };
    const auto open = racks();
    if (open.empty())
        return;
    if (open.size() > 1)
        throw RVS::rackError();
    const auto button = element(open.front(), "AXCloseButton");
    if (!button)
        throw RVS::rackError();
    const auto identified = identify(open.front(), project.pid, stop);
    if (services_.workspace.frontmost() != project.pid ||
        services_.scene.perform(*button, "AXPress") != platform::AXError::success)
        throw RVS::rackError();
    for (int check = 0; check < 10; ++check) {
        wait(0.06, stop);
        if (!racks().empty())
            continue;
        if (identified) {
            const auto shareable = shareableWindows(stop);
            if (std::any_of(shareable.begin(), shareable.end(),
                            [&](const auto& w) { return w.number == identified->id; }))
                continue;
        }
        return;
    }
    throw RVS::rackError();
}

platform::Element ReasonInsertBridge::menuNode(const std::vector<Element>& list,
                                               const std::vector<std::string>& names,
                                               const std::string& role) {
    std::vector<Element> found;
    for (const auto& e : list)
        if (string(e, "AXRole") == role &&
            std::find(names.begin(), names.end(), string(e, "AXTitle")) != names.end())
            found.push_back(e);
    if (found.empty())
        throw Error(Error::Kind::pluginNotFound);
    if (found.size() > 1)
        throw Error(Error::Kind::ambiguous);
    return found.front();
}

std::vector<platform::Element> ReasonInsertBridge::menuChildren(Element item) {
    return elements(menuNode(elements(item, "AXChildren"), {""}, "AXMenu"), "AXChildren");
}

std::pair<platform::Element, std::string>
ReasonInsertBridge::effectMenuItem(const DAWInsertPlan& plan, const std::vector<Element>& list) {
    static const std::string suffix = " (VST3)";
    const Element devices = menuNode(list, {"Effekt-Geräte", "Effect Devices"}, "AXMenuItem");
    struct Candidate {
        std::string vendor;
        Element item;
        std::string name;
    };
    std::vector<Candidate> candidates;
    for (const auto& vendor : menuChildren(devices)) {
        const auto children = elements(vendor, "AXChildren");
        if (std::none_of(children.begin(), children.end(),
                         [&](Element c) { return string(c, "AXRole") == "AXMenu"; }))
            continue;
        const Element menu = menuNode(children, {""}, "AXMenu");
        for (const auto& item : elements(menu, "AXChildren")) {
            if (string(item, "AXRole") != "AXMenuItem")
                continue;
            const std::string title = string(item, "AXTitle");
            if (title.size() < suffix.size() ||
                title.compare(title.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            const std::string name = title.substr(0, title.size() - suffix.size());
            if (HostPluginName::matches(name, plan.menuName, plan.manufacturer) ||
                HostPluginName::matches(name, plan.pluginName, plan.manufacturer))
                candidates.push_back({string(vendor, "AXTitle"), item, name});
        }
    }
    if (candidates.empty())
        throw Error(Error::Kind::pluginNotFound);
    if (candidates.size() > 1)
        throw Error(Error::Kind::ambiguous);
    const Candidate& c = candidates.front();
    const auto enabled = services_.scene.attribute(c.item, "AXEnabled");
    const auto actions = services_.scene.actionNames(c.item);
    if (ManufacturerSources::canonicalKey(c.vendor) != ManufacturerSources::canonicalKey(plan.manufacturer) ||
        !enabled || *enabled != AXValue(true) || !actions ||
        std::find(actions->begin(), actions->end(), "AXPress") == actions->end())
        throw Error(Error::Kind::pluginNotFound);
    return {c.item, c.name};
}

} // namespace qel
