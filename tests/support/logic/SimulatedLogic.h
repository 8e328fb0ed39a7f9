#pragma once
// A simulated Logic Pro on the UI-automation scene: the project window with its track rows, the left
// inspector's channel strip (and, when shown, the Mixer's layout area), the plug-in menu a free slot
// opens (Audio Units › maker › product › channel items, Logic's own effects by category), the editor
// window an effect opens, and the drag that puts the mixer-plug-in archive on the drag pasteboard and
// reorders slots on drop (an Option-drag copies). It keeps the true slots, so tests assert on what
// Logic now holds.

#include "PluginCore/Bridges/Logic/LogicChannelLayout.h"
#include "support/sim/SimulatedUiScene.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qel::test::logic {

using platform::AXError;
using platform::AXValue;
using platform::Element;
using platform::Pid;
using sim::SimulatedUiScene;

// A product Logic's plug-in menu offers.
struct LogicProduct {
    std::string name;
    // Audio Units: the maker submenu; Logic's own effects: the category submenu.
    std::string group;
    bool logicEffect = false;
    MixerAudioUnit unit;
    // What the slot shows once inserted; empty: the name.
    std::string slotLabel;
};

struct LogicEffect {
    std::string name;
    std::string label;
    MixerAudioUnit unit;
    // The channel item that was pressed ("Stereo", "Mono → Stereo").
    std::string variant;
    bool bypassed = false;
};

struct LogicChannel {
    std::string name;
    std::string format; // "Mono", "Stereo", "DAW-Format"
    bool instrument = false;
    std::vector<LogicEffect> effects;
};

class SimulatedLogic {
public:
    static constexpr int maxSlots = 15;

    SimulatedLogic(SimulatedUiScene& scene, Pid pid = 700);

    int addChannel(const std::string& name, const std::string& format, bool instrument = false);
    void offer(LogicProduct product);
    // Puts an effect straight into a channel (the project as it was opened).
    void load(int channel, const std::string& product);
    // The track selected in the tracks area (and shown in the inspector).
    void select(int channel);
    void selectRows(std::vector<int> channels);
    void showMixer(bool shown = true);
    void selectMixerStrips(std::vector<int> channels);
    // Opens the effect's editor window in front, focused.
    void openEditor(int channel, int slot);
    void closeEditors();
    void showSheet();

    // The truth.
    std::vector<std::string> effects(int channel) const;
    const LogicChannel& channel(int index) const { return channels_.at(std::size_t(index)); }
    int selected() const { return selected_; }
    bool menuOpen() const;
    int insertCount() const { return inserts_; }
    int moveCount() const { return moves_; }

    Pid pid() const { return pid_; }
    Element app() const { return app_; }
    Element mainWindow() const { return window_; }
    Element inspectorStrip() const { return inspector_; }
    Element row(int channel) const { return rowElements_.at(std::size_t(channel)); }
    // The strip element's free slot in the inspector (none when the strip is full).
    std::optional<Element> inspectorFreeSlot() const;
    std::optional<Element> inspectorSlot(int slot) const;

    // Knobs.
    double menuDelay = 0; // virtual seconds until the menu shows after the click
    bool opensEditorOnInsert = false;
    bool startsDrags = true;            // Logic answers a drag on a slot's handle with its own drag
    bool shortensEarlierLabels = false; // an insert narrows the labels of the effects above it
    // What Logic puts on the drag pasteboard in place of the dragged effect's own identity.
    std::optional<MixerAudioUnit> dragsUnit;
    // Called once Logic has started its own drag.
    std::function<void()> onDragStart;

    // Rebuilds the strips from the model.
    void refresh();

private:
    struct Strip {
        Element group;
        std::vector<Element> slotElements; // audio-effect slots, occupied first, then the free one
        std::optional<Element> free;
    };
    void buildStrip(Element group, int channel, double x, bool mixer);
    void openPluginMenu(int channel);
    void openSlotMenu(int channel, int slot);
    void closeMenu();
    void insertEffect(int channel, const LogicProduct& product, const std::string& variant);
    void dragStep(int channel, int slot, const sim::DragEvent& drag);
    void dragEnd(int channel, int slot, const sim::DragEvent& drag);
    double slotTop(int slot) const { return 160.0 + 22.0 * slot; }
    platform::Bytes archive(int channel, int slot) const;

    SimulatedUiScene& scene_;
    Pid pid_;
    Element app_{}, window_{}, rows_{}, inspector_{};
    std::optional<Element> mixer_;
    std::optional<Element> menu_;
    std::vector<Element> rowElements_;
    std::vector<Element> mixerStrips_;
    std::vector<Strip> strips_; // inspector first, then the mixer's
    std::vector<LogicChannel> channels_;
    std::vector<LogicProduct> products_;
    std::vector<int> selectedRows_;
    std::vector<int> mixerSelection_;
    int selected_ = 0;
    int inserts_ = 0;
    int moves_ = 0;
    bool dragging_ = false;
    bool dragCancelled_ = false;
    std::vector<Element> editors_;
};

} // namespace qel::test::logic
