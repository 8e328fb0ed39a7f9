#pragma once
// The numbered insert tabs along the top of Studio Pro's effect editor: found by capturing the
// window's top band and reading it, then clicked or dragged with mouse gestures that re-check the
// window before every step.

#include "Platform/Clock.h"
#include "Platform/Geometry.h"
#include "Platform/Image.h"
#include "Platform/Permissions.h"
#include "Platform/TextRecognizer.h"
#include "Platform/UiScene.h"
#include "Platform/Workspace.h"
#include "PluginCore/Bridges/StudioPro/StudioProSnapshot.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace qel {

// What the tab reading and the gestures use of the platform.
struct StudioProScreen {
    platform::UiScene& scene;
    platform::TextRecognizer& recognizer;
    platform::Permissions& permissions;
    platform::Workspace& workspace;
    platform::Clock& clock;
};

struct StudioProEditorTabs {
    std::uint32_t windowID = 0;
    std::string title;
    platform::Rect frame;
    // Slot index → the rectangle of its tab number and separator, in global points.
    std::map<std::int64_t, platform::Rect> tabs;

    static constexpr const char* unreadableTabsMessage =
        "Zeige die nummerierten Insert-Tabs im Fender-Effekteditor. Vellumo konnte die benötigten Tabs auf "
        "dem "
        "gewählten Kanal nicht eindeutig lesen.";
    static constexpr const char* illegibleMessage =
        "Die benötigten nummerierten Fender-Insert-Tabs sind nicht vollständig lesbar.";

    // Throws DAWInsertError, CaptureError or CancellationError.
    static StudioProEditorTabs locate(const StudioProScreen& screen, const platform::RunningApp& app,
                                      const StudioProSnapshot& snapshot, std::int64_t active,
                                      const std::set<std::int64_t>& needed,
                                      std::optional<std::uint32_t> sameWindow, std::stop_token stop = {});

    bool contains(const StudioProScreen& screen, platform::Point point,
                  const platform::RunningApp& app) const;
    // A click at `from`, or a drag from `from` to `to`. Throws DAWInsertError(changed) or
    // CancellationError.
    void gesture(const StudioProScreen& screen, platform::Point from, std::optional<platform::Point> to,
                 const platform::RunningApp& app, std::stop_token stop = {}) const;

    // One band of the captured top strip, in points relative to the window. Throws
    // DAWInsertError(unavailable) or the recogniser's error.
    static std::map<std::int64_t, platform::Rect>
    recognizeStrip(platform::TextRecognizer& recognizer, const platform::Image& image, double displayWidth,
                   double displayHeight, double top, double height,
                   const std::vector<std::pair<std::int64_t, std::string>>& labels,
                   std::stop_token stop = {});

    // The band prepared for reading: grey, four times enlarged, contrast stretched.
    static platform::Image prepareBand(const platform::Image& crop);

private:
    bool currentFrameMatches(const StudioProScreen& screen, const platform::RunningApp& app) const;
};

} // namespace qel
