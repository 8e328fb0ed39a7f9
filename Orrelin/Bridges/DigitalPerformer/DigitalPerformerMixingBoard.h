#pragma once
// The screen side of Digital Performer's Mixing Board: DP's windows through Accessibility, effects
// windows moved off the insert rows and back, a screenshot of the board, and the diagnostics written
// when a track's column cannot be told. Stateless; Accessibility failures only shorten the lists.

#include "Platform/Image.h"
#include "Platform/UiScene.h"
#include "PluginCore/Bridges/DigitalPerformer/DigitalPerformerBoardAnalysis.h"

#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

namespace qel {

struct DigitalPerformerMixingBoard {
    struct Window {
        platform::Element element;
        std::string title;
        platform::Rect frame;
    };
    struct Parked {
        std::string title;
        platform::Point original;
        platform::Point parked;
        bool operator==(const Parked&) const = default;
    };
    struct Capture {
        platform::Image image;
        platform::Point origin;
    };

    static constexpr const char* boardPrefix = "Mixing Board";
    static constexpr const char* effectsPrefix = "Effects: ";

    static std::vector<Window> windows(platform::UiScene& scene, platform::Pid pid);
    static std::optional<Window> board(const std::vector<Window>& windows);
    static std::vector<Parked> parkEffectsWindows(platform::UiScene& scene, platform::Pid pid, int rows);
    // The records in the order given: the caller passes them last parked first.
    static void restore(platform::UiScene& scene, const std::vector<Parked>& parked, platform::Pid pid);
    // Throws DAWInsertError (no usable board), CaptureError or Cancelled.
    static Capture capture(platform::UiScene& scene, platform::Pid pid, std::stop_token stop);
    // "dp-mixing-board.png" and ".txt" in "Diagnose" of the library folder; never fails.
    static void writeDiagnostics(const std::filesystem::path& libraryFolder, const platform::Image& image,
                                 const std::vector<dp::Column>& columns,
                                 const std::vector<std::vector<bool>>& tracks);
};

} // namespace qel
