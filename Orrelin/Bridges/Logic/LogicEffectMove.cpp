// The one mouse drag that moves an effect to another slot of a Mixer strip, released only after
// Logic's own drag shows the expected Audio Unit from the expected slot; and the confirmation of a
// slot's plug-in by the check mark in its list menu.

#include "Orrelin/Bridges/Logic/LogicInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/DAWInsertError.h"

#include <cmath>

namespace qel {

using platform::MouseEvent;
using platform::Point;

namespace {

constexpr std::string_view mixerPluginType = "com.apple.musicapps.mixerplugin";

MouseEvent mouse(MouseEvent::Kind kind, Point at) {
    MouseEvent event{kind, platform::MouseButton::left, at};
    event.flags = 0;
    event.source = MouseEvent::Source::hidState;
    return event;
}

} // namespace

void LogicInsertBridge::moveEffect(Point from, Point to, platform::Rect handle, Pid pid, const Plugin& plugin,
                                   int slot, const std::function<bool()>& canStart,
                                   const std::function<bool()>& canDrop, std::stop_token stop) {
    auto& scene = services_.scene;
    DAWInsertError changed(DAWInsertError::Kind::changed);
    Point nudge{std::min(std::floor(handle.maxX() - 2), from.x + 10), from.y};
    if (nudge.x - from.x < 7 || !handle.contains(nudge))
        throw changed;
    const std::int64_t c0 = scene.dragChangeCount();
    const MouseEvent abortRelease = mouse(MouseEvent::Kind::up, from);
    const MouseEvent dropRelease = mouse(MouseEvent::Kind::up, to);

    scene.post(mouse(MouseEvent::Kind::moved, from));
    pause(0.06, stop);
    if (!logicFrontmost(pid) || !canStart())
        throw changed;
    scene.post(mouse(MouseEvent::Kind::down, from));

    // From here on every failure cancels Logic's drag and lets go where the button went down, all
    // of it sent to Logic itself so no other application takes the release.
    auto abort = [&] {
        platform::KeyEvent escape{platform::VirtualKey::escape, true, 0, {}};
        scene.postKey(escape, pid);
        escape.down = false;
        scene.postKey(escape, pid);
        scene.postToProcess(abortRelease, pid);
    };
    try {
        pause(0.15, stop);
        if (!canStart() || !logicFrontmost(pid))
            throw changed;
        auto along = [&](double share) { return Point{from.x + (nudge.x - from.x) * share, from.y}; };
        scene.post(mouse(MouseEvent::Kind::dragged, along(1.0 / 6)));
        pause(0.035, stop);
        for (int k = 2; k <= 6; ++k) {
            if (!logicFrontmost(pid))
                throw changed;
            scene.post(mouse(MouseEvent::Kind::dragged, k == 6 ? nudge : along(k / 6.0)));
            pause(0.035, stop);
        }
        std::optional<std::int64_t> detected;
        for (int look = 0; look < 8 && !detected; ++look) {
            if (look > 0)
                pause(0.035, stop);
            auto c = scene.dragChangeCount();
            if (c == c0)
                continue;
            auto data = scene.dragData(mixerPluginType);
            if (!data || scene.dragChangeCount() != c)
                continue;
            if (!LogicChannelLayout::matchesDraggedAudioUnit(*data, plugin, slot))
                throw changed;
            if (scene.dragChangeCount() != c || !logicFrontmost(pid))
                throw changed;
            detected = c;
        }
        if (!detected) {
            pause(0.035, stop);
            throw changed;
        }
        for (int m = 1; m <= 16; ++m) {
            if (!logicFrontmost(pid))
                throw changed;
            Point at =
                m == 16 ? to
                        : Point{nudge.x + (to.x - nudge.x) * m / 16.0, nudge.y + (to.y - nudge.y) * m / 16.0};
            scene.post(mouse(MouseEvent::Kind::dragged, at));
            pause(0.018, stop);
        }
        if (!logicFrontmost(pid) || scene.dragChangeCount() != *detected || !canDrop())
            throw changed;
        scene.post(dropRelease);
    } catch (...) {
        abort();
        throw;
    }
}

std::optional<std::string> LogicInsertBridge::confirmedSlotName(const DAWInsertPlan& plan,
                                                                const Plugin& plugin, const Session& session,
                                                                std::stop_token stop) {
    std::optional<Element> slot;
    for (const auto& [index, e] : session.occupied)
        if (index == plan.slotIndex)
            slot = e;
    if (!slot)
        return std::nullopt;
    std::optional<Element> button;
    for (auto child : children(*slot)) {
        auto d = string(child, "AXDescription");
        if (d == "Liste" || d == "List") {
            button = child;
            break;
        }
    }
    if (!button)
        return std::nullopt;
    try {
        (void)activeMenu(session.window);
        return std::nullopt;
    } catch (const DAWInsertError&) {
    }
    try {
        clickAtLiveFrame(*button);
    } catch (const DAWInsertError& error) {
        if (error.kind() == DAWInsertError::Kind::changed)
            return std::nullopt;
        throw;
    }
    pause(0.15, stop);
    Element menu = activeMenu(session.window);
    std::vector<Element> path;
    try {
        path = pluginPath(menu, plugin, plan, {plan.variant}).first;
    } catch (...) {
        (void)services_.scene.perform(menu, "AXCancel");
        throw;
    }
    bool checked = !path.empty() && string(path.back(), "AXMenuItemMarkChar") == "\u2713";
    (void)services_.scene.perform(menu, "AXCancel");
    if (checked)
        return plan.menuName;
    return std::nullopt;
}

} // namespace qel
