// The pure rules of the Pro Tools bridge over a small tree of its own: the bounded walks, the
// strict unpacking of reads, hidden inserts, menu rows in containers, and the confirmation.

#include "PluginCore/Bridges/ProTools/ProToolsDiagnosisFiles.h"
#include "PluginCore/Bridges/ProTools/ProToolsInsertConfirmation.h"
#include "PluginCore/Bridges/ProTools/ProToolsInsertMenuRules.h"
#include "PluginCore/Bridges/ProTools/ProToolsTrackControls.h"
#include "PluginCore/Insert/DAWInsertError.h"

#include <gtest/gtest.h>
#include <map>

using namespace qel;
namespace Controls = ProToolsTrackControls;
using platform::AXError;
using platform::AXValue;
using platform::Element;
using Kind = DAWInsertError::Kind;

namespace {

// A tree of elements by id: role, title, identifier and children.
struct Tree {
    // Nodes are looked up by element id and refer to their children by id as well. A test can
    // therefore change a node after it was added, and later reads see the change.
    std::map<std::uint64_t, Controls::Fields> nodes;
    // Ids start at 1 and are not reused, so an element with id 0 never belongs to a tree.
    std::uint64_t next = 1;
    // Without a parent the node stands on its own. A parent must have been added before, and the
    // order of the calls is the order of its children.
    Element add(std::string role, std::string title = {}, std::optional<Element> parent = std::nullopt,
                std::string identifier = {}) {
        Element e{next++};
        // A new node counts as reporting its children even while it has none. Tests that need a
        // node hiding them clear reportsChildren afterwards.
        nodes[e.id] = {std::move(role), std::move(title), std::move(identifier), {}, true};
        if (parent)
            nodes[parent->id].children.push_back(e);
        return e;
    }
    // The returned function keeps a pointer to this tree, so it must not outlive it. An unknown id
    // makes at() throw, which shows up as a test failure and not as an empty node.
    Controls::Read read() {
        return [this](Element e) { return nodes.at(e.id); };
    }
};

// Turns an expected failure into a value that can be compared: nullopt means that no
// DAWInsertError was thrown. Exceptions of other types are not caught here.
template <typename F> std::optional<Kind> kindOf(F f) {
    try {
        f();
    } catch (const DAWInsertError& error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace

TEST(ProToolsTrackControls, AStripOfExactlyTheLimitIsReadAndOneMoreFails) {
    // The limit counts the root too. The loop below starts at 1, so the tree holds exactly 500 or
    // 501 elements in total.
    for (int size : {500, 501}) {
        Tree tree;
        Element root = tree.add("AXGroup");
        for (int i = 1; i < size; ++i)
            tree.add("AXButton", "b", root);
        auto outcome = kindOf([&] {
            Controls::strip(
                {root}, [](Element) { return true; }, tree.read());
        });
        // Too large a strip is an error and not a shortened result, since slots missing from a
        // partial read could pass for slots that do not exist.
        EXPECT_EQ(outcome, size == 500 ? std::nullopt : std::optional(Kind::unknownSlots)) << size;
    }
}

TEST(ProToolsTrackControls, StripVisitRules) {
    Tree tree;
    Element bank = tree.add("AXGroup", "Inserts A\u2013E");
    Element first = tree.add("AXButton", "Insert selector A", bank);
    // Two buttons with the same title must both be kept under it, so that a caller can notice the
    // ambiguity.
    Element twin = tree.add("AXButton", "Insert selector A", bank);
    tree.add("AXStaticText", "Insert selector B", tree.add("AXGroup", "inner", bank)); // not a direct child
    tree.add("AXSlider", "Pan", std::nullopt, "panl");
    Element pan = tree.add("AXSlider", "Pan", std::nullopt, "panl");
    Element out = tree.add("AXPopUpButton", "Audio Output Path selector\nOut 1-2");
    // A title without a second line names no output, so this pop-up does not appear among the
    // output paths.
    Element bare = tree.add("AXPopUpButton", "Audio Output Path selector");
    Element dsp = tree.add("AXCheckBox", "DSP Mode");
    // The second argument tells whether an element can be pressed. It says no throughout, yet the
    // two selectors are accepted, because their button role is enough.
    const auto strip = Controls::strip(
        {bank, pan, out, bare, dsp}, [](Element) { return false; }, tree.read());
    EXPECT_EQ(strip.buttonsByTitle.at("Insert selector A").size(), 2u);
    EXPECT_EQ(strip.buttonsByTitle.count("Insert selector B"), 0u);
    (void)first, (void)twin;
    EXPECT_EQ(strip.panControls, (std::set<std::string>{"panl"}));
    EXPECT_EQ(strip.outputPaths, (std::vector<std::string>{"Audio Output Path selector\nOut 1-2"}));
    ASSERT_EQ(strip.modeControls.size(), 1u);
    // Collected titles carry the role in front, and their line breaks are replaced so that a title
    // stays on one line.
    EXPECT_NE(std::find(strip.titles.begin(), strip.titles.end(),
                        "AXPopUpButton: Audio Output Path selector | Out 1-2"),
              strip.titles.end());
}

TEST(ProToolsTrackControls, ASelectorThatCannotBePressedFailsTheRead) {
    Tree tree;
    Element bank = tree.add("AXGroup", "Inserts F\u2013J");
    // It has a selector's title and is a direct child of the bank, but its role is not a button.
    // Such an element may not be skipped quietly, as its slot would then seem to be missing.
    Element odd = tree.add("AXStaticText", "Insert selector F", bank);
    EXPECT_EQ(kindOf([&] {
                  Controls::strip(
                      {bank}, [](Element) { return false; }, tree.read());
              }),
              Kind::unknownSlots);
    // The same element passes once the callback reports that it can be pressed, so the role alone
    // does not rule it out.
    EXPECT_EQ(kindOf([&] {
                  Controls::strip(
                      {bank}, [&](Element e) { return e == odd; }, tree.read());
              }),
              std::nullopt);
}

TEST(ProToolsTrackControls, UnpackMapsValuesStrictly) {
    // A valid list of children, so that the cases below fail for the one value they change.
    const AXValue kids{platform::AXArray{Element{7}}};
    struct Case {
        const char* what;
        std::vector<AXValue> values;
        std::optional<Kind> failure;
    };
    // The four values are role, title, identifier and children, in this order. Title and
    // identifier may be missing, and a boxed noValue counts as missing, but the role may not. A
    // disabled API becomes a permission error, while a wrong type, an invalid element or a child
    // that is no element means the interface has changed.
    const Case cases[] = {
        {"three values", {"AXButton", "t", "i"}, Kind::changed},
        {"null role", {AXValue(), "t", "i", kids}, Kind::changed},
        {"null title", {"AXButton", AXValue(), "i", kids}, std::nullopt},
        {"number title", {"AXButton", AXValue(3), "i", kids}, Kind::changed},
        {"no value boxed", {"AXButton", AXValue(AXError::noValue), "i", kids}, std::nullopt},
        {"api disabled boxed", {"AXButton", "t", AXValue(AXError::apiDisabled), kids}, Kind::permission},
        {"invalid boxed", {"AXButton", "t", "i", AXValue(AXError::invalidElement)}, Kind::changed},
        {"foreign child", {"AXButton", "t", "i", AXValue(platform::AXArray{AXValue("x")})}, Kind::changed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kindOf([&] { Controls::unpack(c.values); }), c.failure) << c.what;
    // Missing children are not the same as an empty list: reportsChildren turns false, and
    // selectedTrack() depends on that difference.
    const auto fields = Controls::unpack({"AXButton", AXValue(), "i", AXValue()});
    EXPECT_EQ(fields.title, "");
    EXPECT_FALSE(fields.reportsChildren);
}

TEST(ProToolsTrackControls, ScalarReadsInTrackListModeCostTwoReadsForOtherElements) {
    std::vector<std::string> asked;
    // With true the role is read first. A cell needs neither title nor identifier, so these two
    // reads are saved, which the list of names asked for proves.
    const auto fields = Controls::scalarFields(true, [&](std::string_view name) {
        asked.emplace_back(name);
        return name == "AXRole" ? AXValue("AXCell") : AXValue(platform::AXArray{});
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"AXRole", "AXChildren"}));
    EXPECT_EQ(fields.role, "AXCell");
    // Both callbacks write to the same list, so it must be emptied before the second run.
    asked.clear();
    // With false the role is not asked for at all and AXUnknown stands in its place. The
    // callback's null identifier and null children are accepted.
    const auto strip = Controls::scalarFields(false, [&](std::string_view name) {
        asked.emplace_back(name);
        return name == "AXTitle" ? AXValue("Pan") : AXValue();
    });
    EXPECT_EQ(strip.role, "AXUnknown");
    EXPECT_EQ(asked, (std::vector<std::string>{"AXTitle", "AXIdentifier", "AXChildren"}));
}

TEST(ProToolsTrackControls, TheSelectedTrackAmongTheRows) {
    Tree tree;
    // Builds a row with one cell and, given a title, one button inside it. An empty title leaves
    // the cell bare, and exposed = false makes the cell hide its children.
    auto row = [&](const std::string& title, bool exposed = true) {
        Element r = tree.add("AXRow");
        Element cell = tree.add("AXCell", {}, r);
        tree.nodes[cell.id].reportsChildren = exposed;
        if (!title.empty())
            tree.add("AXButton", title, cell, "id-" + title);
        return r;
    };
    auto children = [&](Element r) { return tree.nodes.at(r.id).children; };
    auto select = [&](std::vector<Element> rows) {
        // The rows' children come from one callback and the fields of an element from another, so
        // both must look at the same tree.
        return Controls::selectedTrack(rows, children, tree.read());
    };
    const Element kick = row("Kick - Audio Track");
    // The selection is part of the button's title. Both the prefix and the track type at the end
    // are removed to get the name Lead.
    const Element lead = row("Selected. Lead - Audio Track");
    EXPECT_EQ(select({kick, lead}).track.name, "Lead");
    EXPECT_EQ(select({kick, lead}).identifier, "id-Selected. Lead - Audio Track");
    const Element midi = row("Selected. Keys - MIDI Track");
    const Element other = row("Selected. Bass - Aux Track");
    const Element hidden = row("", false);
    EXPECT_EQ(kindOf([&] { select({kick}); }), Kind::unavailable);
    // A row that hides its contents fails the whole read, although a selected track follows: the
    // unreadable row might be selected as well.
    EXPECT_EQ(kindOf([&] { select({hidden, lead}); }), Kind::changed);
    try {
        select({lead, other});
        // Reached when nothing was thrown. Without this line a missing error would let the test
        // pass.
        ADD_FAILURE();
    } catch (const DAWInsertError& e) {
        EXPECT_NE(std::string(e.what()).find("mehrere Spuren"), std::string::npos);
    }
    try {
        // Two tracks are selected here as well, but the message about MIDI tracks takes precedence
        // over the one about several tracks.
        select({midi, lead});
        ADD_FAILURE();
    } catch (const DAWInsertError& e) {
        EXPECT_NE(std::string(e.what()).find("Reine MIDI-"), std::string::npos);
    }
}

TEST(ProToolsTrackControls, HiddenBanksAndCutOffSlots) {
    // Adds both titles for a letter, the selector's and the assignment's, as a fully visible slot
    // has them.
    auto controls = [](const std::string& letters) {
        std::set<std::string> set;
        for (char c : letters) {
            set.insert(Controls::selectorTitle(c));
            set.insert(Controls::assignmentTitle(c));
        }
        return set;
    };
    // A bank is reported when none of its slots is visible. F to J are present here, so A to E
    // alone is named.
    EXPECT_EQ(Controls::unreadableEditBanks("Edit: S", controls("FGHIJ")),
              (std::vector<std::string>{"Inserts A\u2013E"}));
    EXPECT_EQ(Controls::unreadableEditBanks("Edit: S", {}),
              (std::vector<std::string>{"Inserts A\u2013E", "Inserts F\u2013J"}));
    // The title's prefix decides: the rule applies to the edit window, and a mix window reports
    // nothing even with no controls at all.
    EXPECT_TRUE(Controls::unreadableEditBanks("Mix: S", {}).empty());
    // D and E are missing at the lower end of their bank, which is what a track too low to show
    // them looks like.
    EXPECT_EQ(Controls::insertsHiddenByTrackHeight("Edit: S", controls("ABCFGHIJ")),
              (std::vector<std::string>{"D", "E"}));
    // C is missing while D and E below it are visible. A low track cannot cause such a gap, so the
    // result is nullopt and not a list with C.
    EXPECT_EQ(Controls::insertsHiddenByTrackHeight("Edit: S", controls("ABDEFGHIJ")), std::nullopt);
    EXPECT_EQ(Controls::insertsHiddenByTrackHeight("Mix: S", controls("ABC")), std::nullopt);
    EXPECT_EQ(ProToolsHiddenInserts("Kick", {"D", "E"}, false).what(),
              std::string(
                  "Die Spur «Kick» ist in Pro Tools zu niedrig: Das Editfenster zeigt Insert D, E nicht, und "
                  "Vellumo konnte die Spurhöhe nicht ändern. Stelle die Spurhöhe auf «medium» und klicke "
                  "erneut auf «Einsetzen»."));
}

TEST(ProToolsInsertMenuRules, RowsInsideFourContainersButNotFive) {
    // Four nested containers are the deepest level the walk still enters. A row below a fifth is
    // left out without an error, so a caller sees it as absent.
    for (int containers : {4, 5}) {
        Tree tree;
        Element menu = tree.add("AXMenu");
        Element at = menu;
        // at moves down with each pass, so the containers form a chain and are not siblings.
        for (int i = 0; i < containers; ++i)
            at = tree.add("AXMenu", {}, at);
        tree.add("AXMenuItem", "Row", at);
        // The walk gets children and identity through separate callbacks. It looks through nested
        // menus and returns the items found in them as rows of the outer menu.
        const auto rows = ProToolsInsertMenu::menuRowsOf(
            menu, [&](Element e) { return tree.nodes.at(e.id).children; },
            [&](Element e) {
                const auto& n = tree.nodes.at(e.id);
                return ProToolsInsertMenu::MenuIdentity{n.role, n.title};
            });
        EXPECT_EQ(rows.size(), containers == 4 ? 1u : 0u) << containers;
    }
}

TEST(ProToolsInsertMenuRules, PathsResolveExactlyOnce) {
    Tree tree;
    Element menu = tree.add("AXMenu");
    tree.add("AXMenuItem", "Twin", menu);
    tree.add("AXMenuItem", "Twin", menu);
    Element one = tree.add("AXMenuItem", "One", menu);
    // Lists the direct children of one menu, without looking into containers. resolveMenuPath()
    // gets its rows from this for a level of the path.
    auto rows = [&](Element e) {
        std::vector<ProToolsInsertMenu::MenuRow> list;
        for (const auto& c : tree.nodes.at(e.id).children)
            list.push_back({c, tree.nodes.at(c.id).title});
        return list;
    };
    // An empty path has nothing to resolve and gives the starting menu back.
    EXPECT_EQ(ProToolsInsertMenu::resolveMenuPath({}, menu, rows), menu);
    EXPECT_EQ(ProToolsInsertMenu::resolveMenuPath({"One"}, menu, rows), one);
    // Two rows with the same title are an error of their own. Taking the first one could open the
    // wrong plug-in.
    EXPECT_EQ(kindOf([&] { ProToolsInsertMenu::resolveMenuPath({"Twin"}, menu, rows); }), Kind::ambiguous);
    EXPECT_EQ(kindOf([&] { ProToolsInsertMenu::resolveMenuPath({"None"}, menu, rows); }),
              Kind::pluginNotFound);
}

TEST(ProToolsInsertMenuRules, AAXSelectorText) {
    // The heading must come before the package line. Empty lines between the two are allowed, and
    // the Unicode line separator counts as a line break too.
    EXPECT_TRUE(ProToolsInsertMenu::isAAXSelector("Plugin Selector\n\nPackage: AAX DSP"));
    EXPECT_TRUE(ProToolsInsertMenu::isAAXSelector("Plugin Selector\u2028Package: AAX Native\nmore"));
    EXPECT_FALSE(ProToolsInsertMenu::isAAXSelector("Package: AAX DSP\nPlugin Selector"));
    EXPECT_FALSE(ProToolsInsertMenu::isAAXSelector("Plugin Selector"));
}

TEST(ProToolsConfirmation, JudgesEachReading) {
    DAWInsertPlan plan;
    plan.menuName = plan.pluginName = "Pro-Q 3";
    plan.manufacturer = "FabFilter";
    // The index starts at 0, so the target is the second slot. The first is filled below, which
    // gives the cases an existing entry that has to survive.
    plan.slotIndex = 1;
    plan.snapshot = {
        "s", "t", "Vox", 1, DAWChannel::mono(), std::vector<DAWSlotState>(10, DAWSlotState::empty())};
    plan.snapshot.slots[0] = DAWSlotState::occupied("EQ");
    using V = ProToolsConfirmation::Verdict;
    // Works on a copy of the planned snapshot, so a case differs from it just by its own change
    // and does not affect the others.
    auto with = [&](auto change) {
        DAWTrackSnapshot s = plan.snapshot;
        change(s);
        return s;
    };
    // The reading expected after a successful insert: the planned name in the target slot and
    // nothing else touched.
    auto shows = [](DAWTrackSnapshot& s) { s.slots[1] = DAWSlotState::occupied("Pro-Q 3"); };
    struct Case {
        const char* what;
        DAWTrackSnapshot reading;
        DAWInsertVariant variant;
        V verdict;
    };
    // While the target slot is empty or shows another name, the verdict stays pending, as a later
    // reading may still fit. A change elsewhere fails at once, even with the right name in place:
    // another slot, another track or a second selected track. A channel that became stereo is
    // accepted for the monoToStereo variant, not for the native one.
    const Case cases[] = {
        {"not yet", plan.snapshot, DAWInsertVariant::native, V::pending},
        {"shown", with(shows), DAWInsertVariant::native, V::confirmed},
        {"something else for now", with([](auto& s) { s.slots[1] = DAWSlotState::occupied("Loading"); }),
         DAWInsertVariant::native, V::pending},
        {"another slot changed", with([&](auto& s) {
             shows(s);
             s.slots[5] = DAWSlotState::occupied("X");
         }),
         DAWInsertVariant::native, V::failed},
        {"widened by its variant", with([&](auto& s) {
             shows(s);
             s.channel = DAWChannel::stereo();
         }),
         DAWInsertVariant::monoToStereo, V::confirmed},
        {"widened without", with([&](auto& s) {
             shows(s);
             s.channel = DAWChannel::stereo();
         }),
         DAWInsertVariant::native, V::failed},
        {"two selected", with([&](auto& s) { s.selectedTrackCount = 2; }), DAWInsertVariant::native,
         V::failed},
        {"other track", with([&](auto& s) { s.trackID = "u"; }), DAWInsertVariant::native, V::failed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProToolsConfirmation::judge(plan, c.variant, c.reading), c.verdict) << c.what;
    // A missing reading has a text of its own, so it cannot be mistaken for a track with empty
    // slots.
    EXPECT_EQ(ProToolsConfirmation::slotDescription(std::nullopt), "Belegung noch nicht lesbar");
    EXPECT_TRUE(ProToolsConfirmation::slotDescription(plan.snapshot)
                    .starts_with("Belegung: occupied(\"EQ\"), empty, empty"));
    // Adds up the whole waiting time: a start of 0.05 and the pauses between checks. No pause
    // follows the last check, hence k + 1 in the condition.
    double total = 0.05;
    for (int k = 0; k + 1 < ProToolsConfirmation::checks; ++k)
        total += ProToolsConfirmation::pauseAfter(k);
    // The pauses are floating-point numbers, so their sum is compared with a small tolerance.
    EXPECT_NEAR(total, 9.6, 1e-9);
}

TEST(ProToolsInsertTiming, AnIntervalEndedTwiceIsReportedOnce) {
    ProToolsInsertTiming timing;
    const auto interval = timing.begin("Insert AAX");
    timing.end(interval);
    // Ending an interval again neither throws nor repeats the normal line. It adds a line marked
    // as an error, so the mistake stays visible in the log.
    timing.end(interval);
    EXPECT_EQ(timing.lines(), (std::vector<std::string>{"begin Insert AAX", "end Insert AAX",
                                                        "end Insert AAX [Error] Interval already ended"}));
}

TEST(ProToolsDiagnosis, DescriptionsStayOnOneLineAndShort) {
    // The two line breaks become separators of three characters each. That makes 8 characters
    // before the x run, and 112 of its 200 letters fit below the limit of 120.
    const std::string lines = "a\nb\n" + std::string(200, 'x');
    // Attributes for which the callback returns nothing are left out entirely, so one of the four
    // names appears in the text.
    const auto text = ProToolsDiagnosis::everything(
        std::vector<std::string>{"AXChildren", "AXTitle", "AXValue", "AXParent"},
        [&](const std::string& name) -> std::optional<AXValue> {
            if (name == "AXTitle")
                return AXValue(lines);
            return std::nullopt;
        });
    EXPECT_EQ(text, "AXTitle=a | b | " + std::string(112, 'x'));
    // Without a list of names a dash is written, so the line is not empty.
    EXPECT_EQ(ProToolsDiagnosis::everything(std::nullopt, {}), "\u2013");
    EXPECT_EQ(ProToolsDiagnosis::valueText(std::nullopt), "«nil»");
    EXPECT_EQ(ProToolsDiagnosis::valueText(AXValue(std::int64_t(3))), "«3»");
}

TEST(ProToolsInsertMenuRules, TransportStateAndTrackViewport) {
    using T = ProToolsInsertMenu::TransportState;
    using ProToolsInsertMenu::transportState;
    // The first value decides whether the transport runs, the second whether it records. Letter
    // case is ignored.
    EXPECT_EQ(transportState("Selected", "Armed"), T::recording);
    // A missing second value is kept apart from an empty one: the former leaves recording unknown,
    // the latter means plain playback.
    EXPECT_EQ(transportState("selected", std::nullopt), T::playingRecordUnreadable);
    EXPECT_EQ(transportState("selected", ""), T::playing);
    // An armed record button does not matter while the first value is empty: the transport is
    // stopped. If the first value is missing altogether, the state is unreadable whatever the
    // second says.
    EXPECT_EQ(transportState("", "armed"), T::stopped);
    EXPECT_EQ(transportState(std::nullopt, "armed"), T::unreadable);
    using M = ProToolsInsertMenu::Marker;
    // Left edge and width of the viewport come from this window, while the markers set its top and
    // bottom.
    const platform::Rect window{10, 0, 800, 600};
    const M view{"Edit Window View", {0, 100, 20, 20}};
    // The view marker ends at 100 + 20 = 120. A lower marker at 160 leaves 40 points, which is too
    // little, and one at 161 leaves 41, which is enough.
    EXPECT_EQ(ProToolsInsertMenu::trackViewport(window, {view, M{"Hide Lower Dock", {0, 160, 20, 20}}}),
              std::nullopt);
    EXPECT_EQ(ProToolsInsertMenu::trackViewport(window, {view, M{"Hide Lower Dock", {0, 161, 20, 20}}}),
              (platform::Rect{10, 120, 800, 41}));
    // The zoom marker sets the top with its own upper edge at 50, ahead of the view marker's 120.
    // The lower marker at 500 then gives a height of 500 - 50 = 450.
    EXPECT_EQ(ProToolsInsertMenu::trackViewport(window, {view, M{"Audio Zoom In", {0, 50, 20, 20}},
                                                         M{"Track List Show", {0, 500, 20, 20}}}),
              (platform::Rect{10, 50, 800, 450}));
}
