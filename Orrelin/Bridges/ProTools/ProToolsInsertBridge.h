#pragma once
// The application's side of the Pro Tools bridge: reads the Edit window and its one selected track
// through Accessibility, opens the planned slot's insert menu, walks it to the plug-in's row (or
// hands the choice to Pro Tools' own search), presses the row and polls the slot until Pro Tools
// shows the plug-in there and no other insert changed.
// One object per process; its calls run one at a time on the bridge's serial queue, block only in
// the clock's waits, and end a wait with CancellationError when the stop token fires.

#include "Platform/ApplicationLocator.h"
#include "Platform/Clock.h"
#include "Platform/Geometry.h"
#include "Platform/Permissions.h"
#include "Platform/Pid.h"
#include "Platform/UiScene.h"
#include "Platform/Workspace.h"
#include "PluginCore/Bridges/ProTools/ProToolsInsertConfirmation.h"
#include "PluginCore/Bridges/ProTools/ProToolsInsertMenuRules.h"
#include "PluginCore/Bridges/ProTools/ProToolsTrackControls.h"
#include "PluginCore/Insert/ChainEffect.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Insert/DAWQuickChannelPolicy.h"
#include "PluginCore/Insert/ProToolsInsertSlot.h"
#include "PluginCore/Insert/ProToolsSearchHandoff.h"
#include "PluginCore/Insert/ProToolsVariantChoice.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/ProTools/ProToolsCaptureScratch.h"
#include "PluginCore/ProTools/ProToolsDSP.h"
#include "PluginCore/ProTools/ProToolsMenuIdentity.h"
#include "PluginCore/ProTools/ProToolsProjectImport.h"
#include "PluginCore/ProTools/ProToolsSessionInventory.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace qel {

class ProToolsTrackReader;

class ProToolsInsertBridge {
public:
    using Element = platform::Element;
    using Pid = platform::Pid;
    using MenuMatch = ProToolsInsertMenu::MenuMatch;
    using MenuRow = ProToolsInsertMenu::MenuRow;

    struct Services {
        platform::Clock& clock;
        platform::UiScene& scene;
        platform::Workspace& workspace;
        platform::Permissions& permissions;
        // Where Pro Tools is installed, for an AAX capture that has to start it; none: not installed.
        platform::ApplicationLocator* applications = nullptr;
    };

    struct Options {
        std::filesystem::path cacheDirectory = ProToolsPlugInCache::defaultDirectory();
        // The diagnosis files go below it.
        std::filesystem::path home;
        // Pro Tools' scripting service; none leaves the insert context unread.
        ProToolsProjectImport::Transport scriptingService;
    };

    // One reading of the Edit window and its selected track; always ten selectors, assignments and
    // slot states.
    struct Session {
        Element app;
        Element window;
        Element strip;
        std::vector<Element> selectors;
        std::vector<Element> assignments;
        ProToolsMenuIdentity::AudioTrackKind kind = ProToolsMenuIdentity::AudioTrackKind::audio;
        DAWTrackSnapshot snapshot;
        ProToolsDSP::TrackMode mode;
    };

    // An interface capture: its scratch copy of a test session, and the track it began on.
    struct CaptureContext {
        std::optional<ProToolsCaptureScratch> scratch;
        Session baseline;
    };

    // What a caller fixes of a verified insert; the insert entries leave all but slot or variant.
    struct Request {
        std::optional<DAWTrackSnapshot> intended;
        std::optional<ProToolsInsertSlot> slot;
        std::optional<DAWInsertVariant> variant;
        bool preserveChannel = false;
        std::optional<DAWQuickChannelPolicy> channelPolicy;
        bool allowSearch = true;
        std::optional<MenuMatch> placementProbe;
        std::optional<Session> checkedSession;
        // An interface capture inserting on its track.
        std::optional<CaptureContext> capture;
    };

    struct Verified {
        DAWInsertPlan plan;
        DAWTrackSnapshot after;
    };

    struct MenuNode {
        std::string role;
        std::string title;
        std::vector<Element> children;
    };
    using MatchResult = std::variant<MenuMatch, DAWInsertError>;
    using Matches = std::map<DAWInsertVariant, MatchResult>;

    ProToolsInsertBridge(Services services, Options options);

    // The insert entries: the verified insert, then the view restore, whatever the outcome.
    DAWInsertPlan insert(const Plugin& plugin, const std::vector<std::string>& categories, DAWTarget target,
                         Pid pid, std::stop_token stop = {});
    DAWInsertPlan insert(const Plugin& plugin, const std::vector<std::string>& categories, DAWTarget target,
                         Pid pid, ProToolsInsertSlot slot, std::stop_token stop = {});
    DAWInsertPlan insert(const Plugin& plugin, const std::vector<std::string>& categories, DAWTarget target,
                         Pid pid, DAWInsertVariant variant, std::stop_token stop = {});
    Verified insertEffectVerified(const Plugin& plugin, const std::vector<std::string>& categories,
                                  DAWTarget target, Pid pid, const Request& request,
                                  std::stop_token stop = {});

    // The channel variants and placements the selected track offers: a fixed slot is only
    // checked, an automatic request only placed, otherwise the plug-in's row is looked up in the
    // live menu of a free slot for each candidate variant and nothing is pressed. The view stays
    // prepared; the caller restores it.
    ProToolsVariantChoice availableVariants(const Plugin& plugin, const std::vector<std::string>& categories,
                                            Pid pid, bool automatic,
                                            std::optional<ProToolsInsertSlot> fixedSlot,
                                            const std::vector<Plugin>& installed, std::stop_token stop = {});
    // The slot whose menu the look-up opens.
    static ProToolsInsertSlot variantProbeSlot(const DAWTrackSnapshot& snapshot,
                                               const std::vector<ProToolsInsertPlacement>& placements);

    // What the view automation changed temporarily, undone newest first by restoreView.
    struct ViewChange {
        enum class Kind { menu, window, height, scroll, openedEdit };
        Kind kind = Kind::menu;
        std::vector<std::string> path; // menu
        std::string name;              // window; height: the track
        std::string original;          // height: the track's height before the first change
        std::int32_t total = 0;        // scroll
        bool operator==(const ViewChange&) const = default;
    };
    using MenuPath = std::vector<std::string>;
    static const std::vector<MenuPath>& requiredEditViews();
    static const MenuPath& trackListMenu();

    // Pro Tools in front, no dialog, not recording and no longer playing, the Edit window forward
    // and the selected track's inserts readable; every view change is journalled.
    Element focusedApp(Pid pid, std::stop_token stop);
    void stopPlaybackForInsert(Element app,
                               std::optional<ProToolsProjectImport::InsertContext::Transport> reported,
                               std::stop_token stop);
    // The insert the user marked in Pro Tools or whose editor is in front: the anchor a new insert
    // follows. The re-check permission belongs to one request and allows one pause and re-read.
    struct PreActivationReading {
        DAWTrackSnapshot snapshot;
        std::optional<ProToolsInsertSlot> anchor;
        bool operator==(const PreActivationReading&) const = default;
    };
    std::optional<ProToolsInsertSlot> focusedInsert(Session& session, const std::vector<Plugin>& installed,
                                                    bool& canRecheck, bool checkOpenEditors,
                                                    std::stop_token stop = {});
    std::optional<ProToolsInsertSlot> markedInsert(Session& session, const std::vector<Plugin>& installed,
                                                   bool& canRecheck, std::stop_token stop = {});
    std::optional<PreActivationReading>
    readFocusedInsertBeforeActivation(Pid pid, const std::vector<Plugin>& installed, bool& canRecheck,
                                      bool includeAnchor, std::stop_token stop = {});
    static std::optional<ProToolsInsertSlot>
    anchorAfterActivation(const std::optional<PreActivationReading>& previous,
                          std::optional<ProToolsInsertSlot> current, const DAWTrackSnapshot& snapshot);

    // --- Anchor detection and the choice insert ---
    // What a plug-in editor window shows: its track, its insert position label and its effect.
    struct EditorFields {
        std::string track;
        std::string position;
        std::string effect;
        bool operator==(const EditorFields&) const = default;
    };
    // The editor shows another product than its slot holds, and no re-check settled it.
    class EditorProductConflict : public std::runtime_error {
    public:
        EditorProductConflict(std::string track, ProToolsInsertSlot slot, std::string effect,
                              std::string assignment);
        std::string track;
        ProToolsInsertSlot slot;
        std::string effect;
        std::string assignment;
    };
    // The own application around the drags of a moving pick: hidden on the UI thread (the hop runs
    // the work there and waits; empty: in place), never in the menu-bar companion.
    struct OwnApplication {
        bool companion = false;
        std::function<void(std::function<void()>, std::stop_token)> onUiThread;
    };
    void setOwnApplication(OwnApplication own) { ownApplication_ = std::move(own); }
    std::optional<EditorFields> editorFields(Element window);
    // Product identities of the installed plug-ins, built once per distinct list; none for an empty list.
    const ProToolsSessionInventory::EditorProducts* editorProducts(const std::vector<Plugin>& installed);
    std::optional<ProToolsInsertSlot> focusedMixSlot(Element focused, const Session& session);
    static std::optional<ProToolsInsertSlot> focusedSlotLabel(std::string_view title);
    std::optional<std::pair<ProToolsInsertSlot, Element>> focusedSlotAncestor(Element element);
    std::optional<Element> ancestorWindow(Element element);
    bool belongsToEditWindow(Element element, Element window);
    static std::optional<ProToolsInsertSlot> agreeingFocus(std::optional<ProToolsInsertSlot> editor,
                                                           std::optional<ProToolsInsertSlot> control);
    static std::optional<std::string> foreignEditorWarning(const std::string& selected,
                                                           const std::vector<EditorFields>& editors);
    // The user's pick from an offer of availableVariants, after checking nothing changed since.
    DAWInsertPlan insertChoice(const Plugin& plugin, const std::vector<std::string>& categories, Pid pid,
                               const ProToolsVariantChoice& choice, std::optional<DAWInsertVariant> variant,
                               std::optional<ProToolsInsertPlacement> placement, std::stop_token stop = {});

private:
    struct EditorProductCache {
        std::vector<Plugin> installed;
        ProToolsSessionInventory::EditorProducts products;
    };
    bool editorAgrees(const std::string& effect, const std::string& assignment,
                      const std::vector<Plugin>& installed, bool strict);
    Session recheckConflict(const Session& session, Element editor, const EditorProductConflict& conflict,
                            const std::vector<Plugin>& installed, bool& canRecheck, std::stop_token stop);
    void onUiThread(std::function<void()> work, std::stop_token stop);
    std::optional<EditorProductCache> editorProductCache_;
    OwnApplication ownApplication_;

public:
    // Puts the effects into consecutive slots from the placement's slot on, first moving the
    // existing inserts back by mouse drags as the placement lists them.
    DAWInsertPlan placeEffects(const std::vector<ChainEffect>& effects, Session& session, Pid pid,
                               const ProToolsInsertPlacement& placement,
                               std::optional<ProToolsInsertSlot> anchor,
                               std::optional<DAWInsertVariant> variant,
                               std::optional<ProToolsInsertSlot> probeSlot, std::stop_token stop = {});

    // -- Insert moves by mouse drag, parking a blocking editor, placing between inserts --
    using Move = ProToolsInsertPlacement::Move;
    // A plug-in editor pushed aside: where it stood and where it was put.
    struct ParkedEditor {
        Element window;
        platform::Point original;
        platform::Point temporary;
    };
    // One verified drag of the insert in `from` to the empty slot `to`; the track as read after it.
    DAWTrackSnapshot moveInsert(const Move& move, const DAWTrackSnapshot& expected, Element app, Pid pid,
                                std::stop_token stop = {});
    // The start and drop points of a move, each probed to land on its slot of the selected track.
    std::pair<platform::Point, platform::Point> dragPoints(const Move& move, const Session& session, Pid pid,
                                                           bool quiet);
    std::optional<platform::Point> insertPoint(Element button, Element alternate, const Session& session,
                                               Pid pid, double minimumWidth,
                                               std::vector<std::string>& geometry);
    bool hitStripAgrees(Element hit, const Session& session);
    // Scrolls until the track's insert column lies inside the track band; quiet when it cannot.
    void revealInserts(const Session& session, Pid pid, std::stop_token stop = {});
    // Pushes the anchor's open editor off the moved slots; none when it is not clearly in the way.
    std::optional<ParkedEditor> parkBlockingEditor(const Session& session, ProToolsInsertSlot anchor,
                                                   const std::vector<Move>& moves, Pid pid);
    // The open plug-in editor windows that show an assigned plug-in.
    std::vector<Element> pluginEditors(Element app);
    // The variants a placement looks up before moving anything: never Mono → Stereo.
    static std::vector<DAWInsertVariant> shiftPreflightModes(const DAWInsertPlan& plan,
                                                             std::optional<DAWInsertVariant> requested);

    // Undoes the journal and resumes a stopped playback; never throws, cancellation is ignored.
    void restoreView(Pid pid);
    const std::vector<ViewChange>& viewChanges() const { return viewChanges_; }
    bool resumePlayback() const { return resumePlayback_; }

    // Pro Tools' menu bar, read closed; the functions never throw.
    std::optional<Element> menuItem(Element app, const MenuPath& path);
    std::optional<bool> menuChecked(Element app, const MenuPath& path);
    bool pressMenu(Element app, const MenuPath& path);
    bool setMenu(Element app, const MenuPath& path, bool on);
    std::vector<Element> editWindows(Element app);
    void ensureEditWindow(Element app, std::stop_token stop);
    void prepareView(Element app, const std::optional<std::string>& selectedTrack, std::stop_token stop);
    void ensureReadableHeight(Element app, std::stop_token stop);

    // The Edit window's band of track rows, in screen points.
    std::optional<platform::Rect> trackViewport(Element window);
    // Scrolls the track's row fully into the track area; none: nothing to scroll by, 0: already
    // visible. `posted` holds the sum of the steps posted so far, also when it throws.
    std::optional<std::int32_t> scrollTrackIntoView(Element app, const std::string& track, Pid pid,
                                                    std::int32_t& posted, std::stop_token stop);
    std::optional<Element> trackOptionsPopup(Element app);
    void closePopup(Element app);
    // The height the track had before; none when the track's height menu cannot be used.
    std::optional<std::string> setTrackHeight(Element app, const std::string& track,
                                              const std::string& height, std::stop_token stop);
    // Closes the open insert menu while Pro Tools is in front and the track is the baseline's.
    bool dismissInsertMenu(Element menu, Element app, Pid pid, const Session& baseline, std::stop_token stop,
                           const CaptureContext* capture = nullptr);

    // Accessibility primitives: readers never fail.
    std::vector<Element> kids(Element element, std::string_view attribute);
    std::string str(Element element, std::string_view attribute);
    std::optional<Element> attributeElement(Element element, std::string_view attribute);
    std::optional<platform::Rect> frame(Element element);
    void perform(Element element);
    std::vector<Element> descend(Element root, int limit);
    void hover(Element element, Pid pid);
    std::optional<std::string> blockingDialog(Element app);
    // Whether a pointer event at the point would reach the Edit window; none: the window list is unreadable.
    std::optional<bool> editWindowExposure(platform::Point at, Element window, Pid pid);
    // One-line descriptions for messages: the windows under a point, an element's place in the tree.
    std::string topWindows(std::optional<platform::Point> at);
    std::string ancestry(Element element, Element window);

    // The Edit window and the selected track.
    Element editWindow(Element app);
    std::string stripName(Element element);
    Session readSession(Element app);
    // During a capture: the baseline's track again, found by its name and identity.
    Session readSession(Element app, const CaptureContext& capture);
    // Either reading, by the capture's track when there is one.
    Session readSession(Element app, const CaptureContext* capture) {
        return capture ? readSession(app, *capture) : readSession(app);
    }
    // The track an interface capture will use, pinned until the next pin; and the checks before
    // each capture step that nothing changed since.
    DAWTrackSnapshot pinSelectedTrack();
    void requireStoppedCapture(Element app);
    Session checkedSelection(Element app);
    const std::optional<Session>& selectedCapture() const { return selectedCapture_; }
    // The test copy is the front session and the track an audio or aux track; ProToolsCaptureStop else.
    void verifyScratch(const ProToolsCaptureScratch& scratch, const Session& session);
    struct TransportButtons {
        Element stop;
        Element play;
        std::optional<Element> record;
    };
    std::optional<TransportButtons> transportButtons(Element app);
    Session readStrip(Element strip, Element window, Element app, const std::string& name,
                      const std::string& trackID, ProToolsMenuIdentity::AudioTrackKind kind,
                      ProToolsTrackReader& reader);
    ProToolsTrackControls::Strip insertControls(Element strip, ProToolsTrackReader& reader);
    void writeSlotDiagnosis(const std::string& track, const ProToolsTrackControls::Strip& controls,
                            char letter);
    void writeFormatDiagnosis(const std::string& track, const ProToolsTrackControls::Strip& controls);
    std::filesystem::path diagnosisFolder() const;

    // The insert menu.
    std::optional<Element> activeInsertMenu(Element app);
    ProToolsInsertMenu::MenuIdentity menuIdentity(Element element);
    MenuNode menuNode(Element element);
    std::vector<MenuRow> menuRows(Element menu);
    Matches matchingPluginPaths(Element menu, const Plugin& plugin, const DAWInsertPlan& plan,
                                const std::vector<DAWInsertVariant>& variants, bool adaptChannel,
                                bool stopAfterFirst, std::stop_token stop = {});
    // Whether a maker-row match still names the planned plug-in in the live menu.
    bool revalidatedVendorRow(const MenuMatch& match, Element menu, const Plugin& plugin,
                              const DAWInsertPlan& plan);
    MenuMatch findPath(Element menu, const Plugin& plugin, const DAWInsertPlan& plan,
                       const std::vector<DAWInsertVariant>& variants, bool adaptChannel,
                       std::stop_token stop = {});

    // Opening the menu and its submenus.
    Element openInsertMenu(const Session& session, int slot, Pid pid, std::stop_token stop);
    Element revealSubmenu(const std::vector<std::string>& path, Element menu, const Session& session, Pid pid,
                          std::stop_token stop, const CaptureContext* capture = nullptr);
    void waitForSubmenu(Element row, Pid pid, std::stop_token stop);
    std::optional<Element> firstSubmenuRow(Element element, int depth);

    // Pro Tools' insert search, left open for the user.
    std::optional<ProToolsSearchHandoff> openSearch(Element menu, const Session& session, Pid pid,
                                                    const DAWInsertPlan& plan, const Plugin& plugin,
                                                    const std::vector<DAWInsertVariant>& variants,
                                                    std::stop_token stop);
    ProToolsMenuIdentity::InsertSearchResults
    insertSearchResults(Element window, Element field, const std::string& term,
                        const std::map<DAWInsertVariant, std::vector<std::string>>& names,
                        const DAWInsertPlan& plan);

    // DSP-mode tracks.
    void checkDSPTrack(const Session& session, const Plugin& plugin, const DAWInsertPlan& plan);
    std::string dspBlockedMessage(const Session& session, const Plugin& plugin, const DAWInsertPlan& plan);

    // The state of the last menu matching.
    const std::vector<std::string>& lastNearMisses() const { return lastNearMisses_; }
    const std::vector<std::string>& lastRoots() const { return lastRoots_; }
    const std::optional<std::string>& lastDisabledLeaf() const { return lastDisabledLeaf_; }
    std::int64_t lastVisited() const { return lastVisited_; }
    const ProToolsInsertTiming& insertTiming() const { return insertTiming_; }
    // What the scripting service said at the last activation (transport, selected track).
    const std::optional<ProToolsProjectImport::InsertContext>& lastInsertContext() const {
        return insertContext_;
    }
    static const std::vector<std::string>& menuIdentityAttributes();

private:
    bool frontmost(Pid pid);
    void requireFrontmost(Pid pid);
    void pause(double seconds, std::stop_token stop);
    void checkCancelled(std::stop_token stop);
    std::optional<bool> enabled(Element element);
    DAWInsertPlan entry(const Plugin& plugin, const std::vector<std::string>& categories, DAWTarget target,
                        Pid pid, const Request& request, std::stop_token stop);
    // The confirmation polls after the press.
    Verified confirm(Element app, const DAWInsertPlan& plan, DAWInsertVariant pressed, std::string& step,
                     std::stop_token stop, const CaptureContext* capture);

    Services services_;
    Options options_;
    ProToolsInsertTiming insertTiming_;
    std::vector<std::string> lastNearMisses_;
    std::vector<std::string> lastRoots_;
    std::optional<std::string> lastDisabledLeaf_;
    std::int64_t lastVisited_ = 0;
    std::optional<Session> selectedCapture_;
    ProToolsProjectImport::InsertReader insertReader_;
    std::optional<ProToolsProjectImport::InsertContext> insertContext_;
    std::vector<ViewChange> viewChanges_;
    bool resumePlayback_ = false;

    // View restoration later: the delayed restore and the notice of a stopped playback.
public:
    // Hands work to the bridge's serial queue; the delayed restore re-enters the bridge through it.
    using Executor = std::function<void(std::function<void()>)>;
    void setExecutor(Executor executor) { executor_ = std::move(executor); }
    // Runs `fire` on the bridge's queue once `delay` has passed on the bridge's clock, unless the
    // token stops first. Unset: a thread of the bridge waits on the clock and hands `fire` to the
    // executor.
    using Timer = std::function<void(platform::Clock::Duration delay, std::stop_token stop,
                                     std::function<void()> fire)>;
    void setTimer(Timer timer) { timer_ = std::move(timer); }
    // Shows the insert toast on the UI thread unless the user looks at one of our own windows.
    using Notice = std::function<void(const std::string& text)>;
    void setPlaybackNotice(Notice notice) { playbackNotice_ = std::move(notice); }
    // Restores the view 90 s later unless an immediate restore, a new schedule or the next
    // operation on Pro Tools' interface comes first.
    void scheduleViewRestore(Pid pid);
    // The delayed restore's step on the bridge's queue: restores when one is still pending.
    void restorePendingView(Pid pid);
    bool viewRestorePending() const { return restoreTask_.has_value(); }
    static constexpr std::chrono::seconds viewRestoreDelay{90};

private:
    void cancelPendingRestore();
    struct RestoreTimer {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void startRestoreTimer(platform::Clock::Duration delay, std::stop_token stop, std::function<void()> fire);
    Executor executor_;
    Timer timer_;
    Notice playbackNotice_;
    std::optional<std::stop_source> restoreTask_;
    // --- Insert menu categories and effect chains ---
public:
    // Plug-in id -> the category names under which the insert menu of a free slot lists it; the
    // menu is closed again and the view restored whatever the outcome.
    using MenuCategories = std::map<std::string, std::vector<std::string>>;
    MenuCategories readMenuCategories(const std::vector<Plugin>& plugins, Pid pid, std::stop_token stop = {});
    MenuCategories readMenuCategoriesPrepared(const std::vector<Plugin>& plugins, Pid pid,
                                              std::stop_token stop = {});
    // The row titles from a root branch for the channel down to each row below an effect category.
    std::vector<std::vector<std::string>> categoryPaths(Element menu, const DAWChannel& channel,
                                                        std::stop_token stop = {});

    // What a chain asks of the application, each on the UI thread: the question whether existing
    // inserts may move back (throws the cancellation when the user cancels), and hiding the
    // application while they move (true: it was hidden) and showing it again without activating it.
    struct ChainHooks {
        std::function<ProToolsInsertPlacement(
            const ProToolsInsertPlacement& between, const std::optional<ProToolsInsertPlacement>& end,
            std::optional<ProToolsInsertSlot> anchor, const std::string& track,
            const std::vector<std::string>& effects, std::stop_token stop)>
            choosePlacement;
        std::function<bool()> hideForMoves;
        std::function<void()> unhide;
    };
    void setChainHooks(ChainHooks hooks) { chainHooks_ = std::move(hooks); }
    // The chain into consecutive slots: behind the anchor, at the end, or from the fixed slot; the
    // plan of its last effect. The caller restores the view.
    DAWInsertPlan insertChainPrepared(const std::vector<ChainEffect>& chain, Pid pid,
                                      const std::vector<Plugin>& installed,
                                      std::optional<ProToolsInsertSlot> fixedSlot, std::stop_token stop = {});
    static std::vector<ProToolsInsertPlacement> chainPlacements(const DAWTrackSnapshot& snapshot,
                                                                std::optional<ProToolsInsertSlot> anchor,
                                                                int count,
                                                                std::optional<ProToolsInsertSlot> fixedSlot);
    // The new top-left corner of a plug-in editor that covers what must stay clear; none: it stays.
    static std::optional<platform::Point> editorPosition(const platform::Rect& editor,
                                                         const std::vector<platform::Rect>& clearing,
                                                         const platform::Rect& display);

    // --- AAX interface capture ---
    // The picture of one AAX plug-in's interface as PNG, taken inside Pro Tools in the scratch copy
    // (AudioSuite first, else a temporary insert) or on the pinned track of the user's session. The
    // track is left as it was and the view restored; ProToolsCaptureStop ends the whole run.
    platform::Bytes capture(const Plugin& plugin, const std::vector<std::string>& categories,
                            const std::optional<ProToolsCaptureScratch>& scratch, std::stop_token stop = {});
    // The one running Pro Tools, started when it is installed but not running.
    Pid captureHost(std::stop_token stop = {});
    platform::Bytes capturePrepared(const Plugin& plugin, const std::vector<std::string>& categories,
                                    const std::optional<ProToolsCaptureScratch>& scratch, Pid pid,
                                    std::stop_token stop = {});
    platform::Bytes captureEditor(const DAWInsertPlan& plan, const CaptureContext& context, Element app,
                                  Pid pid, std::stop_token stop = {});
    std::vector<Element> editors(Element app) { return pluginEditors(app); }
    bool editorMatches(Element window, const DAWInsertPlan& plan);
    // None: no usable picture at this moment, the caller may look again.
    std::optional<platform::Bytes> imageOfWindow(Element window, const platform::Rect& frame, Element app,
                                                 Pid pid, std::stop_token stop = {});
    // None: the AudioSuite way does not apply or gave no picture; the window it opened is closed.
    std::optional<platform::Bytes> captureAudioSuite(const Plugin& plugin, Element app, Pid pid,
                                                     std::stop_token stop = {});
    std::vector<Element> audioSuiteWindows(Element app);
    bool audioSuiteWindowMatches(Element window, const std::string& name);
    // Takes the temporary insert out again; throws the removal stop naming slot, track and step.
    void removeAfterCapture(const DAWInsertPlan& plan, const CaptureContext& context, Element app, Pid pid);

private:
    void removeTemporaryInsert(const DAWInsertPlan& plan, const CaptureContext& context, Element app, Pid pid,
                               std::string& step);
    std::optional<platform::Bytes> audioSuiteAttempts(Element app, Pid pid, const std::string& name,
                                                      std::optional<Element>& seen, std::stop_token stop);
    void closeAudioSuite(Element app, const std::string& name, const std::optional<Element>& seen);
    void checkScreenAccess(Pid pid, std::stop_token stop);
    std::optional<Pid> checkedScreenAccessForPID_;
    struct AudioSuiteIndex {
        Pid pid = 0;
        Element menu;
        std::map<std::string, std::vector<Element>> items;
    };
    std::optional<AudioSuiteIndex> audioSuiteIndex_;

private:
    void walkCategories(Element element, const std::vector<std::string>& path, int depth, int& visits,
                        std::vector<std::vector<std::string>>& paths, std::stop_token stop);
    ChainHooks chainHooks_;
    // Last: a timer still waiting is stopped and joined before anything it might reach goes.
    std::vector<RestoreTimer> restoreTimers_;
};

} // namespace qel
