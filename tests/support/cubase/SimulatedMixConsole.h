#pragma once
// Cubase's MixConsole window on the simulation core: the selected channel's strip with its rack
// heading, sixteen insert rows (names, or "n – Pre"/"n – Post" on free rows), the send section and
// the channel caption, drawn as text annotations for the recogniser; the context menu a right-click
// opens, the tooltip over an insert, the editor a left click opens, and the insert drag that moves
// an effect into the free row below it. Every move and every editor change is told to the DAW
// model (the fake MIDI Remote state), so the script reports what the console holds.

#include "Platform/Geometry.h"
#include "support/SimulatedWorkspace.h"
#include "support/sim/SceneBuilder.h"
#include "support/sim/SimulatedUiScene.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qel::test {

class SimulatedMixConsole {
public:
    static constexpr platform::Rect frame{100, 80, 600, 520};
    static constexpr platform::Rect display{0, 0, 1600, 1000};
    static constexpr const char* dragType = "com.steinberg.pasteboardtype.insertslot";
    // Lines for the DAW model: "move FROM TO" (0-based) and "editor N" (1-based, 0 for none).
    using Listener = std::function<void(const std::string& line)>;

    SimulatedMixConsole(sim::SimulatedUiScene& scene, SimulatedWorkspace& workspace, platform::Pid pid,
                        std::string bundleID, std::string track, std::vector<std::string> inserts,
                        Listener listener);

    std::uint32_t window() const { return window_; }
    platform::Element windowElement() const { return element_; }
    const std::vector<std::string>& inserts() const { return inserts_; }
    int moves() const { return moves_; }
    int drags() const { return drags_; }

    // Rows from this position on lie behind the fader.
    void setPostFrom(int position);
    // The console ignores insert drags: no drag starts, nothing moves.
    void refuseDrags() { takesDrags_ = false; }
    void disableTooltips() { tooltips_ = false; }
    // The row pitch (the console's zoom).
    void setPitch(double pitch);
    // The caption drawn under the strip (the channel's name unless changed).
    void setCaption(std::string caption);
    // What the user does the moment an editor or a context menu opens (after it is shown).
    std::function<void(SimulatedMixConsole&)> onEditorOpened;
    std::function<void(SimulatedMixConsole&)> onContextMenuOpened;
    // Each step of an insert drag the console runs (1 = the first step).
    std::function<void(int step)> onDragStep;
    // The user presses Escape at this step of an insert drag (1 = the first step).
    std::optional<int> escapeAtDragStep;
    // The effect the DAW loaded into a row.
    void setInsert(int position, std::string name);
    // The user opens an insert's editor (it comes to the front and takes the focus).
    void openEditor(int position);
    // A window of another process over the console.
    std::uint32_t coverWith(platform::Pid other, const platform::Rect& rect);

private:
    void redrawLocked();
    void showTooltip(int position, platform::Point at);
    void hideTooltip();
    std::optional<int> rowAt(platform::Point at) const;
    void contextMenu(int position, platform::Point at);
    void startDrag(int position);
    void drop(int position, platform::Point at);
    void endDrag();
    bool isPost(int position) const { return position >= postFrom_; }
    std::string editorTitle(int position) const;

public:
    sim::SimulatedUiScene& scene_;

private:
    platform::Pid pid_;
    std::string track_;
    std::string caption_;
    std::vector<std::string> inserts_;
    Listener listener_;
    std::uint32_t window_ = 0;
    platform::Element element_{};
    std::optional<platform::Element> rack_;
    std::optional<platform::Element> tooltip_;
    int tooltipRow_ = -1;
    std::optional<platform::Element> dragWindow_;
    std::map<int, platform::Element> editors_;
    int postFrom_ = 16;
    double pitch_ = 20;
    int dragSteps_ = 0;
    bool takesDrags_ = true;
    bool tooltips_ = true;
    bool dragging_ = false;
    bool cancelled_ = false;
    int moves_ = 0;
    int drags_ = 0;
};

} // namespace qel::test
