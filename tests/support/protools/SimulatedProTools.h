#pragma once
// A simulated Pro Tools on the UI-automation scene: the "Edit: <session>" window with its Track
// List rows and one strip per track (name, insert selectors and assignments in "Inserts A–E" and
// "Inserts F–J", pan and path controls, DSP and record switches), the transport, the insert menu a
// selector opens (its "no insert" row, branch rows, folders and products in submenus that hovering
// reveals, disabled rows, "Search…"), the search window and the plug-in window an insert opens.
// Reactions come after virtual delays. A closed insert menu's rows are gone, and an Option-drag
// copies an insert. It keeps the true slots, so tests assert on what Pro Tools now holds.

#include "PluginCore/ProTools/ProToolsProjectImport.h"
#include "support/sim/SimulatedUiScene.h"

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qel::test::protools {

using platform::AXError;
using platform::AXValue;
using platform::Element;
using platform::Pid;
using sim::SimulatedUiScene;

inline constexpr Pid defaultPid = 800;

// A product the insert menu offers: under each branch in `folder`, as "<name> (mono)" on mono
// tracks and multi-mono, "<name> (stereo)" on stereo tracks, and "<name> (mono/stereo)" when it widens.
struct ProToolsProduct {
    std::string name;
    std::string folder;
    bool widens = false;
    bool disabled = false;
    // What the slot shows once inserted; empty: the name.
    std::string assignment;
    // Offered only on this channel ("Mono", "Stereo"); empty: both.
    std::string onlyOn;
};

struct ProToolsTrack {
    std::string name;
    std::string format = "Stereo";
    std::string kind = "Audio Track";
    std::array<std::string, 10> slots{}; // empty: unassigned
    std::optional<bool> dspMode;
    bool recordArmed = false;
    // Below "medium" Pro Tools does not expose the row's inserts.
    std::string height = "medium";
};

class SimulatedProTools {
public:
    explicit SimulatedProTools(SimulatedUiScene& scene, Pid pid = defaultPid, std::string session = "Song");

    int addTrack(const std::string& name, const std::string& format = "Stereo",
                 const std::string& kind = "Audio Track");
    void offer(ProToolsProduct product);
    void offer(const std::string& name, const std::string& folder, bool widens = false, bool disabled = false,
               const std::string& onlyOn = {}) {
        offer(ProToolsProduct{name, folder, widens, disabled, {}, onlyOn});
    }
    void load(int track, int slot, const std::string& name);
    void select(int track);
    // A second selected track, as a shift-click makes it.
    void alsoSelect(int track);
    void setDSPMode(int track, bool on, bool recordArmed = false);
    // The transport's Play button shows it plays, and so does the scripting service.
    void setPlaying(bool playing);
    // Pro Tools' scripting service: the session, its transport and the explicitly selected tracks.
    ProToolsProjectImport::Transport scriptingService();
    int scriptingRequests() const { return scriptingRequests_; }
    // A further window of Pro Tools in front (a dialog, a floating window).
    sim::ElementBuilder window(const std::string& title, const platform::Rect& frame = {100, 100, 400, 300});
    // Rebuilds the Edit window from the model (after adding tracks or changing switches).
    void build();

    // The view: the options under View (the Edit window views "Inserts A-E", "Inserts F-J", "I/O"
    // and "Track List"), the Mix window, the Edit window closed, the transport recording.
    void setView(const std::string& name, bool on);
    bool viewShown(const std::string& name) const;
    void showMix(const platform::Rect& frame = {0, 0, 1400, 900});
    void closeEditWindow();
    bool editWindowOpen() const;
    // The Edit and Mix windows, front to back.
    std::vector<std::string> windowTitles() const;
    void setRecording(bool recording);
    // The track's height as its options popup offers it; the track area's scroll offset (positive:
    // the content moved down).
    void setHeight(int track, const std::string& height);
    int scrollOffset() const { return scrollOffset_; }
    bool heightPopupOpen() const;
    bool playing() const;
    int stopPresses() const { return stopPresses_; }
    int windowChoices(const std::string& name) const {
        const auto found = windowChoices_.find(name);
        return found == windowChoices_.end() ? 0 : found->second;
    }

    // The truth.
    std::array<std::string, 10> slotNames(int track) const;
    const ProToolsTrack& track(int index) const { return tracks_.at(std::size_t(index)); }
    bool menuOpen() const;
    bool searchOpen() const { return search_.has_value(); }
    std::string searchText() const;
    int presses() const { return presses_; }
    // Escape keys that reached Pro Tools while its insert menu was open.
    int menuEscapes() const { return menuEscapes_; }
    std::vector<std::string> pressedRows() const { return pressedRows_; }

    Pid pid() const { return pid_; }
    Element app() const { return app_; }
    Element editWindow() const { return window_; }
    std::optional<Element> insertMenu() const { return menu_; }

    // Knobs.
    bool heightSubmenu = false;    // the popup holds a "Track Height" entry with the heights in its submenu
    bool heightMenuBroken = false; // the popup shows no checked height
    // Called after each scroll-wheel step reached the track area (the user acting meanwhile).
    std::function<void(SimulatedUiScene&)> afterScroll;
    platform::Rect editFrame{0, 0, 1400, 900};
    bool ignoresViewSwitch = false; // the View menu's options do not switch
    bool ignoresStop = false;       // the Stop button does not stop
    double stopDelay = 0;
    bool mixStaysBehind = false; // Window › Mix does not bring the Mix window forward
    bool serviceReachable = true;
    // What the scripting service reports as the transport; empty: the true state.
    std::string serviceTransport;
    double menuDelay = 0;      // virtual seconds until the insert menu shows after the press
    double loadDelay = 0;      // virtual seconds until the slot shows the plug-in after the row press
    bool ignoresPress = false; // the row press does not take
    // The insert menu stays open on "AXCancel" (Escape closes it), or on Escape as well.
    bool menuIgnoresCancel = false;
    bool menuIgnoresEscape = false;
    bool opensPluginWindow = true;
    // The Edit window's "AXDocument"; empty: a path inside the user's Pro Tools folder.
    std::string documentPath;
    bool offersSearch = true;          // the menu has its "Search…" row
    std::string branchStyle = "plain"; // "plain" or "native": "plug-in" vs "Native plug-in"
    // A folder of this many filler rows under each branch, and a chain of nested folders this deep.
    int fillerRows = 0;
    int nestedFolders = 0;
    // The assignment shows this first, then the product (a name Pro Tools shows while loading).
    std::string interimAssignment;

    // --- Anchors: the focused insert button, plug-in editor windows, the Mix window's strips ---
    // The Edit window's insert selector and assignment buttons of a track's slot.
    Element selector(int track, int slot) const;
    Element assignment(int track, int slot) const;
    // Pro Tools' focused element, as a click on it leaves it.
    void focus(Element element);
    // A plug-in editor window in front, showing the track, the insert position and the effect;
    // floating: it stays above the Edit window when that is raised, as Pro Tools' plug-in windows do.
    Element editorWindow(const std::string& track, const std::string& position, const std::string& effect,
                         const platform::Rect& frame = {900, 300, 400, 300}, bool floating = false);
    void setEditorEffect(Element editor, const std::string& effect);
    // A strip of the track in the Mix window (showMix first), with the slots the track holds now.
    Element addMixStrip(int track);
    Element mixAssignment(int track, int slot) const;
    std::optional<Element> mixWindow() const { return mix_; }
    // Menu categories and the search: no product offered any more; and what the user does right
    // after a text was set into the search field.
    void withdrawOffers() { products_.clear(); }
    std::function<void(SimulatedUiScene&, Element field)> afterSearchTyped;
    // Insert moves by drag: an insert dragged onto an empty slot of its own track moves there once
    // the button is released over it; plug-in editor windows float above the Edit window.
    double dragDelay = 0;     // virtual seconds until the slots show a move
    bool ignoresDrag = false; // a drop moves nothing
    int drops() const { return drops_; }
    // Wheel steps move the rows by this many points each (the Edit window's track area scrolls).
    void rowsFollowScroll(double pointsPerStep);

    // --- AAX interface captures ---
    // Plug-in windows are AAX editors (header fields, the package selector, a painted interface)
    // and a slot's assignment button opens its editor; set before build().
    bool captureEditors = false;
    bool editorOpensItself = true; // else only the assignment button opens it
    std::string editorPackage = "AAX Native";
    platform::Rect editorFrame{900, 300, 400, 300};
    bool ignoresNoInsert = false; // the "no insert" row does not empty the slot
    double unloadDelay = 0;       // virtual seconds until the slot shows it emptied
    int assignmentPresses() const { return assignmentPresses_; }
    std::optional<Element> pluginWindow(int track, int slot) const;
    // Opening a session file: the Edit window shows that session.
    void openSession(const std::filesystem::path& file);
    // An entry of the AudioSuite menu, under its category; choosing it opens "AudioSuite: <name>".
    void offerAudioSuite(const std::string& name, const std::string& category, bool enabled = true);
    Element openAudioSuiteWindow(const std::string& name);
    double audioSuiteDelay = 0;
    platform::Rect audioSuiteFrame{500, 200, 420, 320};
    bool audioSuiteOpensTwo = false;     // a second AudioSuite window opens with the first
    bool audioSuiteIgnoresClose = false; // the close button does nothing
    const std::vector<std::string>& audioSuiteChoices() const { return audioSuiteChoices_; }
    std::vector<std::string> audioSuiteWindowTitles() const;

private:
    struct StripElements {
        Element group;
        std::array<Element, 10> selectors;
        std::array<Element, 10> assignments;
        std::array<Element, 2> banks{};
    };
    struct MenuWindow {
        std::uint32_t number = 0;
        Element root;
    };

    void addTrackList();
    void addBank(int track, int bank);
    void buildMenuBar();
    void addViewItem(sim::ElementBuilder menu, const std::string& name);
    void openInsertMenu(int track, int slot);
    void showInsertMenu(int track, int slot);
    MenuWindow newMenu(double x, double y, std::size_t rows);
    Element addRow(MenuWindow& menu, std::size_t index, const std::string& title);
    void closeInsertMenu();
    void pressProduct(int track, int slot, const ProToolsProduct& product);
    void openSearch();
    void refreshSearch(const std::string& term);
    void refreshSlots(int track);
    std::string rowTitle(const ProToolsProduct& product, const std::string& branch) const;
    std::vector<std::string> branches(const ProToolsTrack& t) const;

    SimulatedUiScene& scene_;
    Pid pid_;
    std::string session_;
    Element app_{}, window_{};
    std::vector<ProToolsTrack> tracks_;
    std::vector<ProToolsProduct> products_;
    std::vector<StripElements> strips_;
    std::vector<Element> rowButtons_;
    std::vector<int> selected_;
    std::optional<Element> menu_;
    std::optional<std::uint32_t> menuWindow_;
    // The windows of the open insert menu (its submenus with it); they go when it closes.
    std::vector<std::uint32_t> menuWindows_;
    void discardMenu(std::uint32_t root);
    int menuEscapes_ = 0;
    std::map<std::uint32_t, Element> windows_; // our windows and menus by number
    std::optional<std::uint32_t> searchWindow_;
    std::optional<Element> search_;
    std::optional<Element> searchResults_;
    std::optional<Element> play_;
    std::vector<Element> searchRows_;
    std::map<std::string, bool> views_{
        {"Inserts A-E", true}, {"Inserts F-J", true}, {"I/O", true}, {"Track List", true}};
    std::map<std::string, Element> viewItems_;
    std::map<std::string, int> windowChoices_;
    bool menuBarBuilt_ = false;
    Element trackList_{};
    std::optional<Element> mix_;
    std::optional<Element> record_;
    bool recording_ = false;
    int scrollOffset_ = 0;
    std::optional<Element> popup_;
    void openHeightPopup(int track);
    void closeHeightPopup();
    static bool exposesInserts(const ProToolsTrack& t);
    int stopPresses_ = 0;
    int presses_ = 0;
    bool playing_ = false;
    int scriptingRequests_ = 0;
    std::vector<std::string> pressedRows_;
    // Anchors.
    std::map<std::uint64_t, Element> editorEffects_;
    std::map<int, StripElements> mixStrips_;

    void openEditor(int track, int slot);
    void closeEditor(int track, int slot);
    void pressNoInsert(int track, int slot);
    std::map<std::pair<int, int>, Element> editors_;
    int assignmentPresses_ = 0;
    std::optional<Element> audioSuiteMenu_;
    std::map<std::string, Element> audioSuiteCategories_;
    std::vector<std::string> audioSuiteChoices_;
    std::vector<Element> audioSuiteWindows_;

    void dropInsert(const sim::DragEvent& drag);
    void layoutRows(double offset);
    int drops_ = 0;
};

} // namespace qel::test::protools
