#pragma once
// What a simulated application's interface is made of: apps own windows (menus among them), windows own
// trees of elements. Element ids come in creation order, so transcripts name the same element every run.

#include "Platform/UiScene.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qel::test::sim {

class SimulatedUiScene;
using platform::AXError;
using platform::AXValue;
using platform::Element;
using platform::Pid;
using platform::Point;
using platform::Rect;
using platform::Rgba;

struct PaintStyle {
    std::optional<Rgba> fill;
    std::optional<Rgba> border;
    Rgba ink{20, 20, 20, 255};
};

// A text drawn on an element: in global points (none: the element's frame) and how legible it is.
struct TextBox {
    std::string text;
    std::optional<Rect> rect;
    float confidence = 1.0f;
};

struct DragEvent {
    Element source;
    std::optional<Element> target;
    Point from;
    Point to;
    platform::MouseButton button = platform::MouseButton::left;
    std::uint64_t flags = 0;
    std::vector<Point> path;
};

using ActionHandler = std::function<AXError(SimulatedUiScene&, Element)>;
using ComputedAttribute = std::function<platform::Expected<AXValue, AXError>()>;
using SetHandler = std::function<AXError(SimulatedUiScene&, Element, const AXValue&)>;
using ElementHandler = std::function<void(SimulatedUiScene&, Element)>;
using DragHandler = std::function<void(SimulatedUiScene&, const DragEvent&)>;
using ScrollHandler = std::function<void(SimulatedUiScene&, Element, int dy, int dx)>;
// True when the key was taken.
using KeyHandler = std::function<bool(SimulatedUiScene&, Element, const platform::KeyEvent&)>;

struct SceneNode {
    std::uint64_t id = 0;
    Pid pid = 0;
    std::uint32_t window = 0; // the window it lies in; 0 for an application element
    std::uint64_t parent = 0; // 0 for a window (its parent is the application)
    std::string role;
    std::map<std::string, AXValue, std::less<>> attributes;
    std::map<std::string, ComputedAttribute, std::less<>> computed;
    std::set<std::string, std::less<>> settable;
    std::vector<std::uint64_t> children;
    std::optional<Rect> frame;
    bool visible = true;
    bool alive = true;
    std::vector<std::pair<std::string, ActionHandler>> actions;
    std::map<std::string, SetHandler, std::less<>> onSet;
    ElementHandler onClick, onHover;
    DragHandler onDrag;
    // Each step of a drag that started on this element, while the button is still down.
    DragHandler onDragStep;
    ScrollHandler onScroll;
    KeyHandler onKey;
    std::optional<std::uint32_t> opensMenu; // a click or AXPress shows this menu window
    std::optional<std::uint32_t> submenu;   // hovering shows this menu window
    PaintStyle paint;
    // A picture drawn over the fill at the frame's origin, its texts annotated with it.
    std::shared_ptr<const platform::Image> picture;
    std::vector<TextBox> texts;
};

struct SceneWindow {
    std::uint32_t number = 0;
    Pid owner = 0;
    std::uint64_t element = 0;
    int layer = 0;
    double alpha = 1.0;
    bool onScreen = true;
    bool isMenu = false;
    // A menu that ignores "AXCancel" stays open on it (the action is still offered).
    bool closesOnCancel = true;
    // Runs once the menu has closed, however it closed.
    std::function<void(SimulatedUiScene&)> onClose;
};

struct SceneApp {
    Pid pid = 0;
    std::string bundleID;
    std::string name;
    std::uint64_t element = 0;
    std::optional<std::uint64_t> menuBar;
    std::optional<std::uint64_t> focused;
    double messagingTimeout = 6.0; // the system's default
    double latency = 0;            // seconds each Accessibility call of this app takes
    bool batchReads = true;
    bool hidden = false;
};

} // namespace qel::test::sim
