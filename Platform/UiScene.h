#pragma once
// The interfaces of other applications as the DAW bridges see them: the Accessibility tree, synthetic
// input, the window list, displays, window and display capture, and the drag pasteboard. Results carry the
// Accessibility codes, so the bridges' own mapping of them is real code. Safe to call from any thread.

#include "Platform/Cancelled.h"
#include "Platform/Expected.h"
#include "Platform/Geometry.h"
#include "Platform/Image.h"
#include "Platform/Pid.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qel::platform {

enum class AXError : std::int32_t {
    success = 0,
    failure = -25200,
    illegalArgument = -25201,
    invalidElement = -25202,
    cannotComplete = -25204,
    attributeUnsupported = -25205,
    actionUnsupported = -25206,
    notImplemented = -25208,
    apiDisabled = -25211,
    noValue = -25212,
};

// An element of some application's interface. A value: compare, hash and pass it between threads.
struct Element {
    std::uint64_t id = 0;
    bool operator==(const Element&) const = default;
};

// Text with attributes; only its characters matter to the bridges.
struct AttributedText {
    std::string text;
    bool operator==(const AttributedText&) const = default;
};

struct AXValue;
using AXArray = std::vector<AXValue>;

// An attribute's value; an error stands in a batched read's list for the attribute it could not read.
struct AXValue {
    using Storage = std::variant<std::monostate, std::string, AttributedText, bool, std::int64_t, double,
                                 Point, Size, Rect, Element, AXArray, AXError>;
    Storage storage;

    AXValue() = default;
    AXValue(std::string s) : storage(std::move(s)) {}
    AXValue(const char* s) : storage(std::string(s)) {}
    AXValue(AttributedText t) : storage(std::move(t)) {}
    AXValue(bool b) : storage(b) {}
    AXValue(int i) : storage(std::int64_t(i)) {}
    AXValue(std::int64_t i) : storage(i) {}
    AXValue(double d) : storage(d) {}
    AXValue(Point p) : storage(p) {}
    AXValue(Size s) : storage(s) {}
    AXValue(Rect r) : storage(r) {}
    AXValue(Element e) : storage(e) {}
    AXValue(AXArray a) : storage(std::move(a)) {}
    AXValue(AXError e) : storage(e) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(storage); }
    template <typename T> bool is() const { return std::holds_alternative<T>(storage); }
    template <typename T> const T* get() const { return std::get_if<T>(&storage); }
    bool operator==(const AXValue&) const = default;
};

// Quartz's modifier flags.
namespace ModifierFlag {
inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;
inline constexpr std::uint64_t command = 0x100000;
} // namespace ModifierFlag

enum class MouseButton { left, right, center };

struct MouseEvent {
    enum class Kind { moved, down, dragged, up };
    // Where the event claims to come from: no source, the combined HID state, or a private state.
    enum class Source { none, hidState, privateState };
    Kind kind = Kind::moved;
    MouseButton button = MouseButton::left;
    Point at;
    int clickState = 1;
    std::uint64_t flags = 0;
    Source source = Source::none;
};

struct KeyEvent {
    std::uint16_t virtualKey = 0;
    bool down = true;
    std::uint64_t flags = 0;
    std::u16string text;
};

// Virtual key codes of the keys the bridges type.
namespace VirtualKey {
inline constexpr std::uint16_t returnKey = 36;
inline constexpr std::uint16_t tab = 48;
inline constexpr std::uint16_t deleteKey = 51;
inline constexpr std::uint16_t escape = 53;
inline constexpr std::uint16_t command = 55;
inline constexpr std::uint16_t shift = 56;
inline constexpr std::uint16_t option = 58;
inline constexpr std::uint16_t control = 59;
} // namespace VirtualKey

struct WindowInfo {
    std::uint32_t number = 0;
    Pid owner = 0;
    std::string ownerName;
    std::optional<std::string> name;
    int layer = 0;
    double alpha = 1.0;
    Rect bounds;
    bool operator==(const WindowInfo&) const = default;
};

struct DisplayInfo {
    std::uint32_t id = 0;
    Rect bounds;
    double scale = 1.0;
    bool operator==(const DisplayInfo&) const = default;
};

struct ShareableWindow {
    std::uint32_t number = 0;
    Pid owner = 0;
    std::optional<std::string> ownerBundleID;
    std::string ownerName;
    std::optional<std::string> title;
    Rect frame;
    int layer = 0;
    bool onScreen = true;
    bool operator==(const ShareableWindow&) const = default;
};

struct CaptureConfig {
    // The picture's pixel size; none keeps the window's own size at its display's scale.
    std::optional<int> pixelWidth, pixelHeight;
    // A part of the window or display, in its points.
    std::optional<Rect> sourceRect;
    bool showsCursor = false;
    bool includesShadow = false;
};

// Capture failed: the window or display is gone, the permission is missing, the capture stream failed.
class CaptureError : public std::runtime_error {
public:
    enum class Kind { noSuchWindow, noSuchDisplay, permissionDenied, failed };
    CaptureError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

using Bytes = std::vector<std::uint8_t>;

class UiScene {
public:
    virtual ~UiScene() = default;

    // Accessibility.
    virtual Element application(Pid pid) = 0;
    virtual Element systemWide() = 0;
    virtual Expected<Pid, AXError> pid(Element element) = 0;
    virtual AXError setMessagingTimeout(Element element, double seconds) = 0;
    virtual Expected<AXValue, AXError> attribute(Element element, std::string_view name) = 0;
    // Per-attribute failures come back boxed as AXError values in the list.
    virtual Expected<AXArray, AXError> attributes(Element element, std::span<const std::string> names) = 0;
    virtual Expected<std::vector<std::string>, AXError> attributeNames(Element element) = 0;
    virtual Expected<std::vector<std::string>, AXError> actionNames(Element element) = 0;
    virtual AXError perform(Element element, std::string_view action) = 0;
    virtual AXError setAttribute(Element element, std::string_view name, const AXValue& value) = 0;
    // Asked of the system-wide element; the hit element knows its process.
    virtual Expected<Element, AXError> elementAt(Element systemWide, Point at) = 0;

    // Synthetic input at the HID tap, and the combined session state.
    virtual void post(const MouseEvent& event) = 0;
    // Straight to one process, past the session's tap (the events that abort a gesture).
    virtual void postToProcess(const MouseEvent& event, Pid to) = 0;
    virtual void postScroll(Point at, int dy, int dx, bool pixelUnits) = 0;
    // To one process when given, else to the session.
    virtual void postKey(const KeyEvent& event, std::optional<Pid> to) = 0;
    virtual bool buttonDown(MouseButton button) = 0;
    virtual std::uint64_t modifierFlags() = 0;
    virtual Point pointer() = 0;

    // On-screen windows, front to back, without the desktop; none when the list cannot be read.
    virtual std::optional<std::vector<WindowInfo>> onScreenWindows() = 0;
    virtual std::vector<DisplayInfo> displays() = 0;

    // Window and display capture; throw CaptureError or Cancelled.
    virtual std::vector<ShareableWindow> shareableWindows(bool onScreenOnly, std::stop_token stop) = 0;
    virtual Image captureWindow(std::uint32_t window, const CaptureConfig& config, std::stop_token stop) = 0;
    virtual Image captureDisplay(std::uint32_t display, const CaptureConfig& config,
                                 std::stop_token stop) = 0;

    // The drag pasteboard.
    virtual std::int64_t dragChangeCount() = 0;
    virtual std::optional<Bytes> dragData(std::string_view type) = 0;
    // The types the drag pasteboard holds now; none where the platform cannot list them.
    virtual std::vector<std::string> dragTypes() { return {}; }
};

} // namespace qel::platform

template <> struct std::hash<qel::platform::Element> {
    std::size_t operator()(const qel::platform::Element& e) const noexcept {
        return std::hash<std::uint64_t>{}(e.id);
    }
};
