#pragma once
// A simulated LUNA on the UI-automation scene: the project window "LUNA" with its flat children (the
// Focus Channel's section headers, insert slot buttons and track-name button, and the plug-in
// browser with its title, CLOSE button, search field and result list when open), the "menu"
// window a right click on a slot opens, the View › Section › Focus Channel command, editor windows
// titled "Track, Insert n", and drags that move an insert. It keeps the true slots, so tests assert
// on what LUNA now holds.

#include "support/sim/SimulatedUiScene.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qel::test::luna {

using platform::Element;
using platform::Pid;
using platform::Rect;
using sim::SimulatedUiScene;

class SimulatedLuna {
public:
    SimulatedLuna(SimulatedUiScene& scene, Pid pid = 710);

    // The Focus Channel shows the slots up to one past the last taken one, at most `capacity`.
    int addTrack(const std::string& name, int capacity = 8);
    // A plug-in the browser lists as `shown`; pressing Return on it loads `loads` (empty: itself).
    void offer(const std::string& shown, const std::string& loads = {});
    // Puts an effect straight into a slot (the session as it was opened).
    void load(int track, int slot, const std::string& name);
    void select(int track);
    // The effect's editor window in front: LUNA's main window, so the effect counts as marked.
    void openEditor(int track, int slot);
    // A click into the timeline: the project window becomes the main window again.
    void clickTimeline();
    void showFocusChannel(bool shown);
    void showDialog();
    // The user left the browser of a slot open.
    void openBrowser(int track, int slot);

    // The truth: every slot up to the capacity, empty ones as "".
    std::vector<std::string> inserts(int track) const;
    // How many slots the track's Focus Channel shows.
    int shownSlots(int track) const;
    int selected() const { return selected_; }
    bool menuOpen() const { return menu_.has_value(); }
    bool browserOpen() const { return browser_.has_value(); }
    bool focusChannelShown() const { return focusShown_; }
    // The keys LUNA received while its browser was open: typed text as it is, "⌫" for Delete,
    // "⏎" for Return.
    const std::string& browserKeys() const { return keys_; }
    int removals() const { return removals_; }
    int moves() const { return moves_; }
    // Titles of the open editor windows, oldest first.
    std::vector<std::string> editorTitles() const;

    Pid pid() const { return pid_; }
    Element app() const { return app_; }
    Element projectWindow() const { return window_; }
    // The element id of View › Section › Focus Channel, as the transcript names it.
    std::uint64_t focusCommandId() const { return focusCommand_->id; }
    // The frame of a slot button of the selected track as LUNA lays it out.
    Rect slotFrame(int slot) const;

    // Knobs.
    bool browserOpens = true;       // "Assign" opens the browser
    bool editorOpens = true;        // Return shows the loaded effect's editor
    bool takesDrags = true;         // a drag onto another slot moves the effect
    bool closeWorks = true;         // the browser's CLOSE button closes it
    std::string menuTitle = "menu"; // the title of the context menu's window
    // Called when a slot's context menu opens: the track, the slot and the menu's header.
    std::function<void(int track, int slot, const std::string& header)> onContextMenu;

private:
    struct Track {
        std::string name;
        std::vector<std::string> inserts;
    };
    struct Editor {
        Element window;
        int track;
        int slot;
    };
    struct Browser {
        int track;
        int slot;
        std::string query;
    };

    void refresh();
    void buildFocusChannel();
    void buildBrowser();
    void openMenu(int slot);
    void closeMenu();
    void closeBrowser();
    void loadSelectedHit();
    void move(int from, int to);
    void retitleEditors();
    std::vector<std::string> hits() const;
    bool key(const platform::KeyEvent& event);
    std::string editorTitle(int track, int slot) const;

    SimulatedUiScene& scene_;
    Pid pid_;
    Element app_{}, window_{};
    std::optional<Element> focusCommand_;
    std::vector<Element> children_;
    std::optional<Element> menu_;
    std::optional<Element> dialog_;
    std::vector<Track> tracks_;
    std::vector<std::pair<std::string, std::string>> catalogue_;
    std::vector<Editor> editors_;
    std::optional<Browser> browser_;
    int selected_ = 0;
    bool focusShown_ = true;
    std::string keys_;
    int removals_ = 0;
    int moves_ = 0;
};

} // namespace qel::test::luna
