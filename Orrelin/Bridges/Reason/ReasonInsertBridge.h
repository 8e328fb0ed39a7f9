#pragma once
// Inserts a VST3 effect, or a chain of them, into a channel of a running Reason by driving its user
// interface: it finds the song and main-mixer windows through Accessibility, reads the selected strip
// and the separate rack from screenshots, chooses the effect in Reason's Create menu or in the rack's
// context menu after a marked card, and reads the rack again to prove that exactly that effect
// arrived there. Blocking: run it on its own worker thread; every wait goes through the clock and ends
// with CancellationError when the stop token fires. It keeps nothing between calls.

#include "Platform/Clock.h"
#include "Platform/Permissions.h"
#include "Platform/TextRecognizer.h"
#include "Platform/UiScene.h"
#include "Platform/Workspace.h"
#include "PluginCore/Bridges/Reason/ReasonVisualState.h"
#include "PluginCore/Insert/ChainEffect.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Model/DAWTarget.h"

#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace qel {

class ReasonInsertBridge {
public:
    struct Services {
        platform::Clock& clock;
        platform::Workspace& workspace;
        platform::UiScene& scene;
        platform::Permissions& permissions;
        platform::TextRecognizer& textRecognizer;
    };

    using Element = platform::Element;
    using Point = platform::Point;
    using Rect = platform::Rect;
    using Mixer = ReasonVisualState::Mixer;
    using Device = ReasonVisualState::Device;
    using SelectedCard = ReasonVisualState::SelectedCard;
    using ExpectedDevice = ReasonVisualState::ExpectedDevice;

    struct Window {
        Element element;
        std::uint32_t id = 0;
        std::string title;
        platform::Pid pid = 0;
        std::optional<std::string> projectTitle;
        // The song the window belongs to.
        const std::string& song() const { return projectTitle ? *projectTitle : title; }
    };
    struct Capture {
        platform::Image image;
        Rect frame;
    };
    struct RackChain {
        Window window;
        std::vector<Device> devices;
        Capture capture;
    };
    struct Anchor {
        Capture capture;
        SelectedCard card;
        std::string track;
    };

    static constexpr const char* supportedVersion = "14.1d100 build 20457";
    static const char* const versionMessage;
    static const char* const dialogMessage;
    static const char* const markedCardMessage;
    static constexpr const char* diagnoseSource = "Reason Diagnose";
    static constexpr const char* viewSource = "Reason Ansicht";

    explicit ReasonInsertBridge(Services services);

    // Throws DAWInsertError, CaptureError, TextRecognitionError or CancellationError.
    DAWInsertPlan insert(const Plugin& plugin, const std::vector<std::string>& categories, DAWTarget target,
                         platform::Pid pid, std::stop_token stop = {});
    // The plan of the last effect; throws ChainInsertFailure.
    DAWInsertPlan insertChain(const std::vector<ChainEffect>& effects, platform::Pid pid,
                              std::stop_token stop = {});

    // Mixer and rack-card dispatch.
    std::pair<Capture, Mixer> visibleMixer(const Window& window, Element ax, std::stop_token stop);
    std::optional<Anchor> focusedCard(const std::string& song, const std::optional<Mixer>& mixer,
                                      platform::Pid pid, Element ax, std::stop_token stop);
    std::string dispatchAfterCard(const DAWInsertPlan& plan, const Mixer& selection, const Window& project,
                                  const RackChain& chain, SelectedCard card, Element ax,
                                  std::stop_token stop);
    std::string dispatchMaster(const DAWInsertPlan& plan, const Mixer& selection, const Window& project,
                               const RackChain& chain, Element ax, std::stop_token stop);
    std::string chooseRackEffect(const DAWInsertPlan& plan, Point at, const Window& window, Element ax,
                                 std::stop_token stop);

    // Rack chain reading.
    RackChain readChain(const Window& project, const Mixer& selection, Element ax,
                        const std::optional<ExpectedDevice>& expectedDevice, std::stop_token stop);
    std::string readName(Point at, const Window& window, Element ax, std::stop_token stop);

    // Window, menu and screenshot services.
    static std::optional<std::pair<std::string, std::string>>
    mixerTitles(const std::vector<std::string>& titles);
    std::optional<Window> identify(Element element, platform::Pid pid, std::stop_token stop);
    std::vector<platform::ShareableWindow> shareableWindows(std::stop_token stop);
    Capture capture(const Window& window, std::stop_token stop);
    bool hits(Point point, const Window& window);
    void ensureFocused(const Window& window, Element ax);
    void scrollRackDown(const Window& window, const Rect& frame);
    void openSelectedChain(const Window& project, const Mixer& selection, Element ax, std::stop_token stop);
    void closeRack(const Window& project, Element ax, std::stop_token stop);
    Element menuNode(const std::vector<Element>& elements, const std::vector<std::string>& names,
                     const std::string& role);
    std::vector<Element> menuChildren(Element item);
    std::pair<Element, std::string> effectMenuItem(const DAWInsertPlan& plan,
                                                   const std::vector<Element>& elements);
    void click(Point point, int count);

    // Accessibility reads; what cannot be read is empty or absent.
    std::vector<Element> elements(Element element, std::string_view attribute);
    std::optional<Element> element(Element element, std::string_view attribute);
    std::string string(Element element, std::string_view attribute);

private:
    DAWInsertPlan insert(const Plugin& plugin, const std::vector<std::string>& categories, platform::Pid pid,
                         std::optional<int> chainAfter, std::stop_token stop);
    void wait(double seconds, std::stop_token stop);
    // Activates Reason, raises the window and waits until it has the focus; else the mixer message.
    void focusRetry(const Window& window, Element ax, std::stop_token stop);
    // Writes the rejection entry and throws the marked-card message.
    [[noreturn]] void reject(const std::string& message);
    bool movePointer(Point point);
    static bool sameStrip(const Mixer& a, const Mixer& b);
    ReasonVisualState::Recognizer reader(std::stop_token stop) const {
        return {services_.textRecognizer, std::move(stop)};
    }

    // Fixed at construction: nothing carries over from one request to the next.
    const Services services_;
};

} // namespace qel
