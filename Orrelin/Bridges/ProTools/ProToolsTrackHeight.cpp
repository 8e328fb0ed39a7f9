// Scrolling a track's row into the Edit window's track area and changing its height through the
// track options popup, so that Pro Tools exposes the row's inserts.

#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/InsertLog.h"

#include <algorithm>
#include <chrono>

namespace qel {

namespace {

constexpr const char* checkMark = "\u2713";

bool visibleIn(const platform::Rect& button, const platform::Rect& area) {
    return button.y >= area.y + 2 && button.maxY() <= area.maxY() - 2;
}

} // namespace

std::optional<platform::Rect> ProToolsInsertBridge::trackViewport(Element window) {
    const auto bounds = frame(window);
    if (!bounds)
        return std::nullopt;
    std::vector<ProToolsInsertMenu::Marker> markers;
    for (const auto& child : kids(window, "AXChildren"))
        if (const auto box = frame(child))
            markers.push_back({str(child, "AXTitle"), *box});
    return ProToolsInsertMenu::trackViewport(*bounds, markers);
}

std::optional<std::int32_t> ProToolsInsertBridge::scrollTrackIntoView(Element app, const std::string& track,
                                                                      Pid pid, std::int32_t& posted,
                                                                      std::stop_token stop) {
    auto& scene = services_.scene;
    const auto edits = editWindows(app);
    if (edits.empty())
        return std::nullopt;
    const Element window = edits.front();
    const auto area = trackViewport(window);
    if (!area)
        return std::nullopt;
    std::optional<Element> button;
    for (const auto& child : kids(window, "AXChildren")) {
        if (stripName(child) != track)
            continue;
        for (const auto& control : kids(child, "AXChildren"))
            if (str(control, "AXIdentifier") == "opts") {
                button = control;
                break;
            }
        break;
    }
    if (!button)
        return std::nullopt;
    auto box = frame(*button);
    if (!box)
        return std::nullopt;
    if (visibleIn(*box, *area))
        return 0;
    const platform::Point point{area->x + std::min(area->width * 0.5, 240.0), area->y + area->height / 2};
    if (editWindowExposure(point, window, pid) != true)
        return std::nullopt;
    platform::MouseEvent move;
    move.kind = platform::MouseEvent::Kind::moved;
    move.button = platform::MouseButton::left;
    move.at = point;
    scene.post(move);
    pause(0.06, stop);
    for (int event = 0; event < 80; ++event) {
        box = frame(*button);
        if (!box || visibleIn(*box, *area))
            break;
        requireFrontmost(pid);
        double step = box->y < area->y ? (area->y + area->height / 3) - box->y
                                       : (area->maxY() - area->height / 3) - box->maxY();
        step = std::clamp(step, -300.0, 300.0);
        const auto delta = static_cast<std::int32_t>(step);
        if (delta == 0)
            break;
        scene.postScroll(point, delta, 0, true);
        posted += delta;
        pause(0.04, stop);
    }
    box = frame(*button);
    if (box && visibleIn(*box, *area))
        InsertLog::record(InsertOutcome::ignored, "Pro Tools Ansicht", std::nullopt, DAWTarget::proTools,
                          "«" + track + "» für die Spurhöhe ins Bild gescrollt");
    return posted;
}

std::optional<platform::Element> ProToolsInsertBridge::trackOptionsPopup(Element app) {
    for (const auto& child : kids(app, "AXChildren")) {
        if (str(child, "AXRole") != "AXWindow" || !str(child, "AXTitle").empty())
            continue;
        std::vector<std::string> titles;
        for (const auto& item : kids(child, "AXChildren"))
            if (str(item, "AXRole") == "AXMenuItem")
                titles.push_back(str(item, "AXTitle"));
        const auto has = [&](const char* title) {
            return std::find(titles.begin(), titles.end(), title) != titles.end();
        };
        if (has("Track Height") || (has("micro") && has("small") && has("medium") && has("large")))
            return child;
    }
    return std::nullopt;
}

void ProToolsInsertBridge::closePopup(Element app) {
    const auto pid = services_.scene.pid(app);
    if (!pid)
        return;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!trackOptionsPopup(app))
            continue;
        platform::KeyEvent key;
        key.virtualKey = platform::VirtualKey::escape;
        services_.scene.postKey(key, *pid);
        key.down = false;
        services_.scene.postKey(key, *pid);
        services_.clock.sleep(std::chrono::milliseconds(120), {});
    }
}

std::optional<std::string> ProToolsInsertBridge::setTrackHeight(Element app, const std::string& track,
                                                                const std::string& height,
                                                                std::stop_token stop) {
    auto& scene = services_.scene;
    const auto pid = scene.pid(app);
    if (!pid)
        return std::nullopt;
    const auto edits = editWindows(app);
    if (edits.empty())
        return std::nullopt;
    std::vector<Element> rows;
    for (const auto& child : kids(edits.front(), "AXChildren"))
        if (stripName(child) == track)
            rows.push_back(child);
    if (rows.size() != 1)
        return std::nullopt;
    std::optional<Element> button;
    for (const auto& control : kids(rows.front(), "AXChildren"))
        if (str(control, "AXIdentifier") == "opts") {
            button = control;
            break;
        }
    if (!button)
        return std::nullopt;
    auto press = [&](Element element) {
        scene.setMessagingTimeout(app, 0.3);
        scene.perform(element, "AXPress");
        scene.setMessagingTimeout(app, 0.5);
    };
    press(*button);
    std::optional<Element> popup;
    for (int check = 0; check < 20; ++check) {
        popup = trackOptionsPopup(app);
        if (popup)
            break;
        pause(0.05, stop);
    }
    if (!popup) {
        closePopup(app);
        return std::nullopt;
    }
    auto menuItems = [&](Element element) {
        std::vector<Element> items;
        for (const auto& child : kids(element, "AXChildren"))
            if (str(child, "AXRole") == "AXMenuItem")
                items.push_back(child);
        return items;
    };
    std::optional<Element> entry;
    for (const auto& item : menuItems(*popup))
        if (str(item, "AXTitle") == "Track Height") {
            entry = item;
            break;
        }
    auto heightMenu = [&] {
        if (!entry)
            return menuItems(*popup);
        std::vector<Element> items;
        for (const auto& child : kids(*entry, "AXChildren"))
            if (str(child, "AXRole") == "AXWindow") {
                const auto more = menuItems(child);
                items.insert(items.end(), more.begin(), more.end());
            }
        return items;
    };
    auto titled = [&](const std::vector<Element>& items, const std::string& title) -> std::optional<Element> {
        for (const auto& item : items)
            if (str(item, "AXTitle") == title)
                return item;
        return std::nullopt;
    };
    const auto items = heightMenu();
    std::optional<std::string> original;
    for (const auto& item : items)
        if (str(item, "AXValue") == checkMark) {
            original = str(item, "AXTitle");
            break;
        }
    if (!original || !titled(items, height)) {
        closePopup(app);
        return std::nullopt;
    }
    if (*original == height) {
        closePopup(app);
        return original;
    }
    if (!entry) {
        press(*titled(items, height));
    } else {
        try {
            hover(*entry, *pid);
        } catch (const DAWInsertError&) {
            closePopup(app);
            return std::nullopt;
        }
        bool shown = false;
        for (int check = 0; check < 20 && !shown; ++check) {
            pause(0.05, stop);
            const auto wanted = titled(heightMenu(), height);
            const auto box = wanted ? frame(*wanted) : std::nullopt;
            shown = box && (box->x > 1 || box->y > 1);
        }
        const auto wanted = shown ? titled(heightMenu(), height) : std::nullopt;
        if (!wanted) {
            closePopup(app);
            return std::nullopt;
        }
        press(*wanted);
    }
    for (int check = 0; check < 20 && trackOptionsPopup(app); ++check)
        pause(0.05, stop);
    if (trackOptionsPopup(app))
        closePopup(app);
    return original;
}

} // namespace qel
