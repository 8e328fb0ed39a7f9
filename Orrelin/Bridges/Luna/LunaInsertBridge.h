#pragma once
// The application's side of the LUNA bridge: reads the selected track's Focus Channel from LUNA's
// project window, picks a free insert by opening slot context menus, assigns the plug-in by typing
// its names into LUNA's plug-in browser, confirms the slot from its context menu, and moves an
// effect that had to go to the end behind the marked effect by one mouse drag. Before it presses
// "Remove" or starts a drag it reads the strip again: a selection the user changed meanwhile stops
// it, since LUNA's slots are known by position only.
// Blocking: every call runs to its end on the caller's thread (LUNA's serial queue) and waits only
// through the clock; the stop token ends a wait with CancellationError. It keeps nothing between
// calls.

#include "Platform/Clock.h"
#include "Platform/Geometry.h"
#include "Platform/Permissions.h"
#include "Platform/Pid.h"
#include "Platform/UiScene.h"
#include "Platform/Workspace.h"
#include "PluginCore/Bridges/Luna/LunaFocusChannel.h"
#include "PluginCore/Insert/ChainEffect.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/Plugin.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class LunaInsertBridge {
public:
    using Element = platform::Element;
    using Pid = platform::Pid;

    struct Services {
        platform::Clock& clock;
        platform::UiScene& scene;
        platform::Workspace& workspace;
        platform::Permissions& permissions;
    };

    explicit LunaInsertBridge(Services services);

    // Entry points.
    DAWInsertPlan insert(const Plugin& plugin, const std::vector<std::string>& categories, DAWTarget target,
                         Pid pid, std::stop_token stop = {});
    // The plan of the last effect; failures come as ChainInsertFailure.
    DAWInsertPlan insertChain(const std::vector<ChainEffect>& effects, Pid pid, std::stop_token stop = {});

    // Reading; none of these fails loudly.
    std::string string(Element element, std::string_view attribute);
    std::vector<Element> elements(Element element, std::string_view attribute);
    std::optional<Element> element(Element element, std::string_view attribute);
    std::optional<platform::Rect> frame(Element element);
    luna::Item item(Element element);
    std::optional<luna::Strip> readStrip(Element window);
    // The open plug-in browser's title.
    std::optional<std::string> openBrowser(Element window);
    void closeBrowser(Element window);
    std::optional<Element> menuItem(Element app, const std::vector<std::string>& path);
    std::vector<Element> menuItems(Element element, int depth);

    // Input and waits.
    void type(std::string_view text, Pid pid);
    void pressKey(std::uint16_t virtualKey, Pid pid);
    // LUNA is under the point and the user holds no mouse button or modifier key.
    void requireTarget(platform::Point at, Pid pid);
    void rightClick(platform::Point at, Pid pid, std::stop_token stop = {});
    void drag(platform::Point from, platform::Point to, Pid pid, std::stop_token stop = {});
    // The entries of the slot's context menu; never empty.
    std::vector<Element> contextMenu(const platform::Rect& slot, Pid pid, Element app,
                                     std::stop_token stop = {});
    void removeSlot(const platform::Rect& slot, Pid pid, Element app, std::stop_token stop = {});
    luna::Strip focusStrip(Element window, Element app, std::stop_token stop = {});
    bool waitForBrowser(Element window, const std::string& track, int number, std::stop_token stop = {});
    bool waitForHits(Element window, std::stop_token stop = {});
    std::optional<Element> waitForEditor(Element app, const std::string& track, int number,
                                         std::stop_token stop = {});

private:
    DAWInsertPlan insertEffect(const Plugin& plugin, const std::vector<std::string>& categories, Pid pid,
                               std::optional<int> chainAfter, std::stop_token stop);
    // The strip read again just before a removal or a drag: still the planned track, with the slots.
    luna::Strip stillPlanned(Element window, const std::string& track, std::initializer_list<int> indices);
    void pause(double seconds, std::stop_token stop);

    // Fixed at construction: nothing carries over from one request to the next.
    const Services services_;
};

} // namespace qel
