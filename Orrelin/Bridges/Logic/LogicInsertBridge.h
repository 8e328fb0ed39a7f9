#pragma once
// The application's side of the Logic Pro bridge: brings Logic to the front, reads the selected
// channel strip through Accessibility, walks the plug-in menu, presses the plug-in's row and reads
// the strip again until the planned slot shows it; places an effect after an open editor's effect
// by one guarded mouse drag; inserts chains one verified effect at a time.
// Blocking: every call runs to its end on the caller's thread (the bridge's one serial queue) and
// waits only through the clock; the stop token ends a wait with CancellationError.

#include "Platform/Clock.h"
#include "Platform/Geometry.h"
#include "Platform/Permissions.h"
#include "Platform/Pid.h"
#include "Platform/UiScene.h"
#include "Platform/Workspace.h"
#include "PluginCore/Bridges/Logic/LogicChannelLayout.h"
#include "PluginCore/Insert/ChainEffect.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Insert/DAWInsertVariant.h"
#include "PluginCore/Insert/DAWQuickChannelPolicy.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/Plugin.h"

#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace qel {

class LogicInsertBridge {
public:
    using Element = platform::Element;
    using Pid = platform::Pid;

    struct Services {
        platform::Clock& clock;
        platform::UiScene& scene;
        platform::Workspace& workspace;
        platform::Permissions& permissions;
    };

    // One reading of the selected channel strip; never updated in place.
    struct Session {
        Element app;
        Element window;
        Element strip;
        std::optional<Element> empty;
        DAWTrackSnapshot snapshot;
        std::vector<Element> protectedSlots;
        std::vector<std::pair<int, Element>> occupied;
        std::vector<std::string> protectedLabels;
        std::map<std::string, std::vector<std::string>> otherChannels;
    };

    // The focused plug-in editor window.
    struct EffectEditor {
        Element project;
        std::string channel;
        std::string product;
    };

    struct Appended {
        DAWInsertPlan plan;
        Session after;
    };

    // Where an anchored chain stacks its effects, and the strip it must keep showing.
    struct ChainAnchor {
        DAWTrackSnapshot original;
        std::string product;
        int slot = 0;

        ChainAnchor(DAWTrackSnapshot original, const std::string& editor, bool uniqueChannel);
        int next(const DAWTrackSnapshot& snapshot, const std::vector<DAWSlotState>& confirmed) const;
    };

    explicit LogicInsertBridge(Services services);

    // Entry points.
    DAWInsertPlan insert(const Plugin& plugin, const std::vector<std::string>& categories, DAWTarget target,
                         Pid pid, std::stop_token stop = {});
    DAWInsertPlan insert(const Plugin& plugin, const std::vector<std::string>& categories, DAWTarget target,
                         Pid pid, std::optional<DAWInsertVariant> variant, std::stop_token stop = {});
    DAWInsertPlan insertQuick(const Plugin& plugin, const std::vector<std::string>& categories, Pid pid,
                              const DAWQuickChannelPolicy& policy, std::stop_token stop = {});
    DAWInsertPlan insertChain(const std::vector<ChainEffect>& effects, Pid pid, std::stop_token stop = {});
    Appended insertVerified(const Plugin& plugin, const std::vector<std::string>& categories,
                            DAWTarget target, Pid pid, std::optional<DAWInsertVariant> variant,
                            std::optional<DAWQuickChannelPolicy> channelPolicy, std::stop_token stop = {});
    Appended appendVerified(const Plugin& plugin, const std::vector<std::string>& categories,
                            DAWTarget target, Pid pid, std::optional<DAWInsertVariant> variant,
                            const std::optional<Session>& intended, std::optional<int> chainSlot,
                            std::optional<DAWQuickChannelPolicy> channelPolicy,
                            const std::optional<Session>& anchorSession, bool needsMove,
                            std::stop_token stop = {});

    // Placement after an open editor.
    std::optional<EffectEditor> focusedEffect(Pid pid);
    static int inspectorDestination(const std::string& product, const DAWTrackSnapshot& snapshot);
    Appended placeAfterEditor(const EffectEditor& editor, const Plugin& plugin, const Appended& appended,
                              Pid pid, std::stop_token stop = {});
    Appended placeAppended(const Plugin& plugin, const Appended& appended, int after,
                           const std::string& label, Pid pid, std::stop_token stop = {});

    // Moves by drag and slot confirmation.
    void moveEffect(platform::Point from, platform::Point to, platform::Rect handle, Pid pid,
                    const Plugin& plugin, int slot, const std::function<bool()>& canStart,
                    const std::function<bool()>& canDrop, std::stop_token stop = {});
    std::optional<std::string> confirmedSlotName(const DAWInsertPlan& plan, const Plugin& plugin,
                                                 const Session& session, std::stop_token stop = {});

    // Activation and inspection.
    std::string inspectTarget(Pid pid);
    void activate(Pid pid, std::stop_token stop = {});
    Session inspect(Pid pid);
    std::vector<Element> selectedTracks(const std::vector<Element>& elements);

    // Menu walk and editor identity.
    std::vector<Element> matchingEditors(const DAWInsertPlan& plan, Element app);
    std::string pluginFingerprint(Element element);
    Element activeMenu(Element root);
    std::pair<std::vector<Element>, DAWInsertVariant>
    pluginPath(Element menu, const Plugin& plugin, const DAWInsertPlan& plan,
               const std::vector<DAWInsertVariant>& variants);

    // Accessibility primitives.
    std::string string(Element element, std::string_view attribute);
    std::vector<Element> children(Element element, std::string_view attribute = "AXChildren");
    std::optional<Element> element(Element element, std::string_view attribute);
    std::optional<platform::Rect> frame(Element element);
    std::vector<Element> descendants(Element root, int limit, bool includeMenus);
    void clickAtLiveFrame(Element element);
    void press(Element element);
    bool hitBelongs(platform::Point point, Element element);

private:
    bool logicFrontmost(Pid pid);
    void pause(double seconds, std::stop_token stop);
    bool samePicture(const Session& a, const Session& b) const;

    Services services_;
};

} // namespace qel
