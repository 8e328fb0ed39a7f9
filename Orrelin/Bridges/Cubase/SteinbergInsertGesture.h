#pragma once
// The MixConsole drag that moves one insert of a Cubase or Nuendo channel into the empty slot
// below it, the way a user would, and the preflight of a run of such moves. Before the button
// goes down every step proves on screen that the window, the channel, the insert and the hole are
// the ones the snapshot describes; during the drag it watches that the MixConsole runs its own
// insert drag; a drag that must not finish is cancelled where it began.
//
// Blocking: runs on the bridge's queue and waits through the clock. Errors are DAWInsertError,
// SteinbergGestureError, the callbacks' own errors, or platform::Cancelled.

#include "Platform/Clock.h"
#include "Platform/Permissions.h"
#include "Platform/TextRecognizer.h"
#include "Platform/UiScene.h"
#include "Platform/Workspace.h"
#include "PluginCore/Bridges/Cubase/CubaseSnapshot.h"
#include "PluginCore/Bridges/Cubase/SteinbergScreenReading.h"
#include "PluginCore/Model/DAWTarget.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

namespace qel {

// The drag may have moved the insert, but the move is neither confirmed nor known to be undone.
class SteinbergGestureError : public std::runtime_error {
public:
    SteinbergGestureError();
};

struct SteinbergScreen {
    platform::UiScene& scene;
    platform::TextRecognizer* recognizer;
    platform::Permissions& permissions;
    platform::Workspace& workspace;
    platform::Clock& clock;
};

class SteinbergInsertGesture {
public:
    // The located MixConsole window.
    struct Mixer {
        platform::RunningApp app;
        std::uint32_t windowID = 0;
        std::string title;
        platform::Rect frame;
        platform::Element axWindow;
    };
    using Callback = std::function<void()>;

    static const std::string occlusionMessage;

    SteinbergInsertGesture(SteinbergScreen screen, std::stop_token stop = {});

    // One verified drag of the insert at `sourceIndex` into the empty `emptyIndex` below it.
    void moveToEmpty(platform::Pid pid, DAWTarget target, const CubaseSnapshot& before, int sourceIndex,
                     int emptyIndex, const Callback& validate, const Callback& confirmEditor,
                     const Callback& confirmMoved);
    // Proves before the first drag of a run that every source can be moved.
    void preflightRun(platform::Pid pid, DAWTarget target, const CubaseSnapshot& before, SlotRange sources,
                      const Callback& validate);

    // Screen reading.
    Mixer locateMixer(platform::Pid pid, DAWTarget target, const CubaseSnapshot& before, int source,
                      int hole);
    platform::Image capture(const Mixer& mixer);
    platform::Image capture(const platform::ShareableWindow& window);
    std::vector<SteinbergWord> words(const platform::Image& image, double minHeight);
    SteinbergGrid grid(const platform::Image& image, const CubaseSnapshot& snapshot, int source, int hole);
    std::string rowLabel(const platform::Image& row);
    bool standardDesktopBuffer(const platform::WindowInfo& entry, const platform::Rect& covering) const;

    // Window check and focus.
    void check(const Mixer& mixer, std::optional<platform::Rect> local = std::nullopt,
               const std::set<std::uint32_t>& dragSurfaces = {},
               std::optional<std::vector<platform::WindowInfo>> windows = std::nullopt);
    void focusMixer(const Mixer& mixer);

    // Probes.
    SteinbergSide sourceSide(const Mixer& mixer, platform::Point point, const std::string& name);
    void confirmSourceCaption(const Mixer& mixer, platform::Point point, const std::string& name);
    void calibrateEditor(const Mixer& mixer, const CubaseSlot& source, const std::string& track,
                         platform::Point body, const Callback& validate, const Callback& confirm);

    // Visibility and caption verification.
    void verifyVisible(const platform::Image& image, const platform::Rect& local, const Mixer& mixer);
    void verifyTrackCaption(const platform::Image& reference, const platform::Rect& rect, const Mixer& mixer);
    platform::Image visibleRect(const platform::Rect& rect, const Mixer& mixer, std::uint32_t popup);
    void confirmHole(const Mixer& mixer, const SteinbergGrid& grid, int index, SteinbergSide side);
    void checkDragging(const Mixer& mixer, platform::Point point, const platform::Rect& area,
                       const std::set<std::uint32_t>& previousWindows, std::int64_t pasteboardCount,
                       bool initiating);
    void releaseAfterCancel(platform::Point point, platform::Pid pid);
    void escape(platform::Pid pid);

    // The window layer of a drag image.
    static constexpr int draggingLayer = 500;
    static constexpr const char* steinbergDragType = "com.steinberg.pasteboardtype.";

private:
    bool isActive(platform::Pid pid) const;
    std::vector<platform::WindowInfo> windowList() const;
    void idleInput() const;
    void post(platform::MouseEvent::Kind kind, platform::Point at,
              platform::MouseButton button = platform::MouseButton::left);
    void sleep(double seconds);
    bool sleepOrCancelled(double seconds);
    bool steinbergDragStarted(std::int64_t since) const;
    platform::Image displayImage(const platform::Rect& containing, platform::DisplayInfo& display);
    std::optional<platform::Element> focusedWindow(platform::Pid pid) const;
    platform::Point parkPoint(const Mixer& mixer) const;

    SteinbergScreen screen_;
    std::stop_token stop_;
};

} // namespace qel
