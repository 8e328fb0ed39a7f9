#pragma once
// The UI-automation scene of simulated applications: their Accessibility trees, the window list and capture,
// synthetic input reaching elements, and faults injected per call. One lock serves every thread; handlers run
// under it and may change the tree at once or after a virtual delay (`after`).

#include "Platform/UiScene.h"
#include "support/sim/SceneBuilder.h"
#include "support/sim/SceneModel.h"
#include "support/sim/Transcript.h"
#include "support/sim/VirtualTime.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qel::test::sim {

// The UTF-8 form of typed text (which the input events carry as UTF-16).
std::string utf8(const std::u16string& text);

// The kinds of call a fault can target.
enum class Call {
    any,
    attribute,
    attributes,
    attributeNames,
    actionNames,
    perform,
    setAttribute,
    elementAt,
    pid
};

class SimulatedUiScene final : public platform::UiScene {
public:
    explicit SimulatedUiScene(VirtualTime& time);

    // Building.
    AppBuilder app(Pid pid, const std::string& bundleID, const std::string& name);
    AppBuilder appFor(Pid pid) { return AppBuilder(*this, pid); }
    ElementBuilder builder(Element element) { return ElementBuilder(*this, element.id); }
    void setDisplays(std::vector<platform::DisplayInfo> displays);

    // State the user or a handler changes.
    void remove(Element element); // the element and its subtree answer "invalid element" from now on
    void quit(Pid pid);           // the app, its windows and elements go
    void bringToFront(Pid pid);
    void raise(std::uint32_t window);
    void moveWindow(std::uint32_t window, Point origin); // moves the window's tree with it
    void openMenu(std::uint32_t window);
    void closeMenu(std::uint32_t window);
    std::optional<std::uint32_t> topMenu() const;
    void setClosesOnCancel(std::uint32_t menu, bool closes);
    void onMenuClosed(std::uint32_t menu, std::function<void(SimulatedUiScene&)> handler);
    void setHidden(Element element, bool hidden);
    void setValue(Element element, const std::string& name, const AXValue& value);
    void setFocus(Element element);
    void holdModifiers(std::uint64_t flags); // the user holds modifier keys
    void setTrusted(bool trusted);           // false: every Accessibility call answers "API disabled"
    void setDragData(const std::string& type, platform::Bytes data);
    void setLayer(std::uint32_t window, int layer);
    // The button of the last press and release (a click's handler tells left from right by it).
    platform::MouseButton lastButton() const;
    // Runs a change in the simulated application after a virtual delay.
    void after(double seconds, std::string what, std::function<void(SimulatedUiScene&)> change);
    // Drags no element takes go to the DAW model.
    void onDrag(DragHandler handler);
    // Every posted mouse event, before it reaches an element (the application's own reactions).
    void onMouse(std::function<void(SimulatedUiScene&, const platform::MouseEvent&)> handler);

    // Faults.
    // The next `times` matching calls answer `code` (times < 0: every call).
    void fail(Call call, AXError code, int times = 1, std::optional<Element> element = std::nullopt,
              std::optional<std::string> attribute = std::nullopt);
    // After `calls` further calls touching it, the element is removed.
    void vanishAfter(Element element, int calls);
    void failWindowList(int times = 1);
    void failCapture(int times = 1, platform::CaptureError::Kind kind = platform::CaptureError::Kind::failed);

    // Reading the scene directly (not through the interface; nothing is logged).
    std::optional<AXValue> valueOf(Element element, const std::string& name) const;
    bool isAlive(Element element) const;
    std::optional<Element> find(Pid pid, const std::string& role, const std::string& title) const;
    std::optional<Pid> frontmost() const;
    std::vector<std::uint32_t> windowOrder() const; // front to back, on screen only
    Transcript& transcript() { return transcript_; }
    VirtualTime& time() { return time_; }
    // A picture of one window at the given scale, texts annotated.
    platform::Image render(std::uint32_t window, double scale = 1.0) const;
    platform::Image renderDisplay(std::uint32_t display, double scale = 1.0) const;

    // The interface.
    Element application(Pid pid) override;
    Element systemWide() override { return {systemWideId}; }
    platform::Expected<Pid, AXError> pid(Element element) override;
    AXError setMessagingTimeout(Element element, double seconds) override;
    platform::Expected<AXValue, AXError> attribute(Element element, std::string_view name) override;
    platform::Expected<platform::AXArray, AXError> attributes(Element element,
                                                              std::span<const std::string> names) override;
    platform::Expected<std::vector<std::string>, AXError> attributeNames(Element element) override;
    platform::Expected<std::vector<std::string>, AXError> actionNames(Element element) override;
    AXError perform(Element element, std::string_view action) override;
    AXError setAttribute(Element element, std::string_view name, const AXValue& value) override;
    platform::Expected<Element, AXError> elementAt(Element systemWide, Point at) override;

    void post(const platform::MouseEvent& event) override;
    // Only the process's own windows take it; to a process that runs no app here it is lost.
    void postToProcess(const platform::MouseEvent& event, Pid to) override;
    void postScroll(Point at, int dy, int dx, bool pixelUnits) override;
    void postKey(const platform::KeyEvent& event, std::optional<Pid> to) override;
    bool buttonDown(platform::MouseButton button) override;
    std::uint64_t modifierFlags() override;
    Point pointer() override;

    std::optional<std::vector<platform::WindowInfo>> onScreenWindows() override;
    std::vector<platform::DisplayInfo> displays() override;
    std::vector<platform::ShareableWindow> shareableWindows(bool onScreenOnly, std::stop_token stop) override;
    platform::Image captureWindow(std::uint32_t window, const platform::CaptureConfig& config,
                                  std::stop_token stop) override;
    platform::Image captureDisplay(std::uint32_t display, const platform::CaptureConfig& config,
                                   std::stop_token stop) override;

    std::int64_t dragChangeCount() override;
    std::optional<platform::Bytes> dragData(std::string_view type) override;
    std::vector<std::string> dragTypes() override;

    static std::string describe(const AXValue& value);

private:
    friend class ElementBuilder;
    friend class AppBuilder;
    static constexpr std::uint64_t systemWideId = 1;
    // Application elements asked for a process that runs no app here.
    static constexpr std::uint64_t danglingAppBase = std::uint64_t(1) << 40;

    struct Fault {
        Call call;
        AXError code;
        int remaining;
        std::optional<std::uint64_t> element;
        std::optional<std::string> attribute;
    };

    SceneNode& newNode(Pid pid, std::uint32_t window, std::uint64_t parent, const std::string& role);
    SceneNode* node(std::uint64_t id);
    const SceneNode* node(std::uint64_t id) const;
    SceneApp* appOf(Pid pid);
    const SceneApp* appOf(Pid pid) const;
    const SceneWindow* windowOf(std::uint32_t number) const;
    std::optional<AXError> faultFor(Call call, std::uint64_t element, std::string_view attribute);
    void touched(std::uint64_t element);
    // How long the call takes and whether it outlasts the messaging time-out.
    std::pair<double, bool> delayFor(std::uint64_t element) const;
    void wait(double seconds);
    platform::Expected<AXValue, AXError> readLocked(std::uint64_t id, std::string_view name);
    std::vector<std::string> namesLocked(const SceneNode& n) const;
    AXError performLocked(std::uint64_t id, std::string_view action);
    std::optional<std::uint64_t> hitLocked(Point at, std::optional<Pid> owner = std::nullopt) const;
    void postLocked(const platform::MouseEvent& event, std::optional<Pid> to);
    std::optional<std::uint64_t> deepest(std::uint64_t id, Point at) const;
    std::optional<std::uint64_t> focusedLocked(Pid pid) const;
    void removeLocked(std::uint64_t id);
    void raiseLocked(std::uint32_t window);
    void openMenuLocked(std::uint32_t window);
    void closeMenuLocked(std::uint32_t window);
    void clickLocked(std::uint64_t id);
    void log(const std::string& line);
    void drawWindow(platform::Image& image, const SceneWindow& window, Point origin, double scale) const;
    void drawNode(platform::Image& image, const SceneNode& n, Point origin, double scale) const;

    VirtualTime& time_;
    mutable std::recursive_mutex mutex_;
    std::uint64_t nextId_ = 2;
    std::uint32_t nextWindow_ = 1000;
    std::map<std::uint64_t, SceneNode> nodes_;
    std::map<Pid, SceneApp> apps_;
    std::map<std::uint32_t, SceneWindow> windows_;
    std::vector<std::uint32_t> zOrder_; // front to back
    std::vector<std::uint32_t> openMenus_;
    std::optional<Pid> frontmost_;
    std::vector<platform::DisplayInfo> displays_;
    bool trusted_ = true;
    double globalTimeout_ = 6.0;
    std::vector<Fault> faults_;
    std::map<std::uint64_t, int> vanishing_;
    int windowListFailures_ = 0;
    int captureFailures_ = 0;
    platform::CaptureError::Kind captureFailure_ = platform::CaptureError::Kind::failed;
    Point pointer_;
    std::uint32_t buttons_ = 0;
    std::uint64_t heldKeys_ = 0;
    std::uint64_t heldByUser_ = 0;
    std::optional<std::uint64_t> hovered_;
    std::optional<std::uint64_t> pressed_;
    bool dragging_ = false;
    platform::MouseButton lastButton_ = platform::MouseButton::left;
    std::vector<Point> dragPath_;
    Point dragFrom_;
    DragHandler dragModel_;
    std::function<void(SimulatedUiScene&, const platform::MouseEvent&)> mouseModel_;
    std::int64_t dragChanges_ = 0;
    std::map<std::string, platform::Bytes, std::less<>> dragData_;
    Transcript transcript_;
};

} // namespace qel::test::sim
