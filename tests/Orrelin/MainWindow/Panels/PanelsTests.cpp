// The managed libraries of deactivated and hidden plug-ins (what they list, list or detail, the way
// back), the image-sources panel's two actions, and the widths of the list-and-detail layout.

#include "Orrelin/MainWindow/Panels/ArtworkSourcesActions.h"
#include "Orrelin/MainWindow/Panels/ListDetailLayout.h"
#include "Orrelin/MainWindow/Panels/ManagedLibrary.h"
#include "Orrelin/MainWindow/Panels/ManagedLibraryView.h"
#include "Orrelin/MainWindow/Panels/ManagedPluginList.h"
#include "Orrelin/MainWindow/Sidebar/SidebarResizeHandleView.h"
#include "Orrelin/MainWindow/Window/MainWindowSlot.h"
#include "Orrelin/Store/StoreFixture.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qel;

namespace {

// Order and duplicates are kept, so comparing the result with a list checks the sequence as well
// as the members.
std::vector<std::string> namesOf(const std::vector<Plugin>& plugins) {
    std::vector<std::string> names;
    for (const auto& plugin : plugins)
        names.push_back(plugin.name);
    return names;
}

// A library with one plug-in of each kind the managed lists tell apart.
Library mixedLibrary() {
    // The positions matter: the lines below address plug-ins 1, 2 and 4 by index. Plug-in 3, made
    // by Apple, gets no visibility of its own, so only the system component rule can put it in the
    // hidden list.
    Library library = test::libraryWith(
        {test::makePlugin("Plain"), test::makePlugin("Hidden By User"), test::makePlugin("Archived"),
         test::makePlugin("ASAF Renderer", "Apple"), test::makePlugin("Also Hidden")});
    library.details[library.plugins[1].id].visibility = LibraryVisibility::hidden;
    library.details[library.plugins[2].id].visibility = LibraryVisibility::archived;
    library.details[library.plugins[4].id].visibility = LibraryVisibility::hidden;
    // The two names are deliberately out of alphabetical order here, so a list that sorted them
    // would differ from the stored order the tests expect.
    library.disabledPlugins = std::vector<Plugin>{test::makePlugin("Old VST"), test::makePlugin("Another")};
    return library;
}

TEST(ManagedLibraryItems, ListTheDeactivatedAsStoredAndTheHiddenByTheBrowserRule) {
    const Library library = mixedLibrary();
    EXPECT_EQ(namesOf(ManagedLibrary::items(ManagedPluginKind::disabled, library, false)),
              (std::vector<std::string>{"Old VST", "Another"}));
    // A library built without plug-ins must give an empty list rather than fail.
    EXPECT_TRUE(ManagedLibrary::items(ManagedPluginKind::disabled, test::libraryWith({}), false).empty());
    // Shown system components leave the hidden list; the user's hidden ones stay; archived never show.
    EXPECT_EQ(namesOf(ManagedLibrary::items(ManagedPluginKind::hidden, library, false)),
              (std::vector<std::string>{"Hidden By User", "ASAF Renderer", "Also Hidden"}));
    // With system components shown only "ASAF Renderer" drops out. "Archived" is missing from both
    // results, so archiving is not treated as hiding.
    EXPECT_EQ(namesOf(ManagedLibrary::items(ManagedPluginKind::hidden, library, true)),
              (std::vector<std::string>{"Hidden By User", "Also Hidden"}));
}

TEST(ManagedLibraryItems, ASelectionOutsideTheListShowsTheList) {
    const auto items = ManagedLibrary::items(ManagedPluginKind::disabled, mixedLibrary(), false);
    EXPECT_FALSE(ManagedLibrary::shown(items, std::nullopt));
    // An id that matches no item gives the same empty result as no selection at all, so a stale id
    // needs no clean-up before the call.
    EXPECT_FALSE(ManagedLibrary::shown(items, std::string("reactivated-meanwhile")));
    EXPECT_EQ(ManagedLibrary::shown(items, items[1].id)->name, "Another");
    EXPECT_EQ(ManagedLibrary::backTitle(ManagedPluginKind::disabled), "Deaktivierte Plugins");
    EXPECT_EQ(ManagedLibrary::backTitle(ManagedPluginKind::hidden), "Ausgeblendete Plugins");
}

TEST(ListDetailWidths, ClampTheStoredWidthToWhatTheWindowLeaves) {
    struct Case {
        // The last two fields are expected results: the widest list the window allows, and the
        // width shown for the stored one.
        double window, sidebar, stored, maximum, shown;
    };
    // In the last case 1200 - 340 leaves 860, and a list of 370 keeps 490 for the detail. In the
    // 900 cases 620 is left, where 490 for the detail would leave only 130, yet the maximum stays
    // at 240. The shown width is the stored one held between 240 and the maximum: 100 becomes 240
    // and 700 becomes 560.
    const std::vector<Case> cases{
        {1400, 280, 420, 560, 420}, {1400, 280, 700, 560, 560}, {1400, 280, 100, 560, 240},
        {900, 280, 420, 240, 240},  {900, 280, 100, 240, 240},  {1200, 340, 500, 370, 370},
    };
    for (const auto& c : cases) {
        const double maximum = ListDetailLayout::maximumListWidth(c.window, c.sidebar);
        EXPECT_DOUBLE_EQ(maximum, c.maximum) << c.window;
        EXPECT_DOUBLE_EQ(ListDetailLayout::listWidth(c.stored, maximum), c.shown)
            << c.window << " " << c.stored;
    }
    // The minimum switches on at exactly 830. One unit below it there is none at all, rather than
    // a smaller one.
    EXPECT_DOUBLE_EQ(ListDetailLayout::detailMinimumWidth(829), 0);
    EXPECT_DOUBLE_EQ(ListDetailLayout::detailMinimumWidth(830), 490);
}

TEST(ArtworkSourcesPanel, OpensAPluginInTheLibraryAndRetriesOnlyWithIds) {
    ContentViewState state;
    // Starting in another section makes the switch to "all" visible to the check in the callback.
    state.section = "artworkSources";
    const Plugin plugin = test::makePlugin("Pro-Q 3", "FabFilter");
    std::vector<std::pair<std::string, int>> opened;
    ArtworkSourcesActions::openPlugin(state, plugin, [&](const Plugin& p, int tab) {
        EXPECT_EQ(state.section, "all"); // the section changes first
        opened.emplace_back(p.id, tab);
    });
    // This also proves that the callback ran, and ran once. Without it, the check inside the
    // callback could be skipped unnoticed.
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, int>>{{plugin.id, 1}}));

    ArtworkSourcesActions::retryMissing(state, {});
    // An empty id list must not raise a request, since there would be nothing to scan.
    EXPECT_FALSE(state.scanPresentation.has_value());

    ArtworkSourcesActions::retryMissing(state, {"a", "b"});
    ASSERT_TRUE(state.scanPresentation.has_value());
    // A copy is needed because the second call below replaces the stored request, and the ids of
    // both are compared at the end.
    const auto first = *state.scanPresentation;
    EXPECT_EQ(first.selectionIDs, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(first.fixedSelection);
    EXPECT_EQ(first.options.mode, ScanMode::plugins);
    EXPECT_EQ(first.options.licenseInteraction, LicenseInteraction::wait);
    EXPECT_FALSE(first.options.replaceWebArtwork);
    EXPECT_FALSE(first.options.deferredOnly);
    EXPECT_EQ(first.options.pluginIDs, (std::vector<std::string>{"a", "b"}));
    // These two options must stay unset, which is different from being set to false.
    EXPECT_FALSE(first.options.compatibleDAWsOnly.has_value());
    EXPECT_FALSE(first.options.retakeExistingArtwork.has_value());
    ArtworkSourcesActions::retryMissing(state, {"a", "b"});
    EXPECT_NE(state.scanPresentation->id, first.id); // a fresh request each time
}

// The selection and the system switch live in the fixture, and the model reaches them through
// callbacks. A test can therefore change them directly, and the model reads the new value the next
// time it asks.
class ManagedLibraryViewTest : public test::StoreTest {
protected:
    void SetUp() override {
        // Qt needs its application object before the first widget is created. The library is
        // written before open() so that the opened store holds it.
        test::styleKitApplication();
        writeLibrary(mixedLibrary());
        open();
    }

    // Each callback captures the fixture and records what it was given in a field. The second
    // action is left empty, so no test here may trigger it.
    std::unique_ptr<ManagedLibrary> model(ManagedPluginKind kind) {
        return std::make_unique<ManagedLibrary>(
            *store, kind,
            Binding<std::optional<std::string>>{
                [this] { return selection; }, [this](const std::optional<std::string>& v) { selection = v; }},
            [this] { return showSystem; },
            ManagedLibraryActions{
                [this](const std::string& maker) { browsedMaker = maker; },
                {},
                [this](ScanMode mode, const std::vector<std::string>&) { retaken = mode; }});
    }

    // Each call adds one entry to the list of inputs, so its length tells how many inspectors were
    // built. A plain label stands for the real inspector.
    ManagedLibraryView::InspectorFactory factory() {
        return [this](const PluginInspectorInputs& inputs) {
            made.push_back(inputs);
            return new QLabel(QString::fromStdString(inputs.plugin.name));
        };
    }

    std::optional<std::string> selection;
    bool showSystem = false;
    std::string browsedMaker;
    std::optional<ScanMode> retaken;
    std::vector<PluginInspectorInputs> made;
};

TEST_F(ManagedLibraryViewTest, OpensARowIntoTheInspectorAndGoesBackToTheList) {
    ManagedLibraryView view(*store, model(ManagedPluginKind::disabled), factory());
    view.show();
    ASSERT_FALSE(view.showsDetail());
    ASSERT_NE(view.list(), nullptr);
    ASSERT_EQ(view.list()->model().rows().size(), 2u);

    // This is a copy, so the expected id and maker do not depend on the document's library staying
    // as it is.
    const Plugin old = store->document().library().disabledPlugins->at(0);
    view.list()->model().open(old.id);
    // Opening a row writes the selection at once, while the view may switch to the detail later.
    // That is why the next step waits.
    EXPECT_EQ(selection, old.id);
    ASSERT_TRUE(test::waitUntil([&] { return view.showsDetail(); }));
    EXPECT_EQ(view.backButton()->text(), "Deaktivierte Plugins");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].identity, old.id);
    // The kind of list decides these two flags. The deactivated list sets the first and the hidden
    // list sets the second.
    EXPECT_TRUE(made[0].disabledInstallation);
    EXPECT_FALSE(made[0].hiddenInLibrary);
    EXPECT_DOUBLE_EQ(made[0].galleryHeight, 220);
    EXPECT_DOUBLE_EQ(made[0].maximumGalleryHeight, 440);
    EXPECT_EQ(made[0].initialSection, 0);
    // Calling the recorded callbacks shows that they lead through the model to the actions given
    // to it, with the maker filled in from the shown plug-in.
    made[0].browseManufacturer();
    EXPECT_EQ(browsedMaker, old.manufacturer);
    made[0].retakeArtwork(ScanMode::hybrid, {old.id});
    EXPECT_EQ(retaken, ScanMode::hybrid);

    // Another plug-in gets a fresh inspector; the same one keeps its own.
    view.refresh();
    // A refresh with an unchanged selection must not rebuild the inspector, or whatever state it
    // holds would be lost.
    EXPECT_EQ(made.size(), 1u);
    // This writes the field behind the model's back, so the view learns of it only through the
    // refresh below.
    selection = store->document().library().disabledPlugins->at(1).id;
    view.refresh();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(view.inspectorIdentity(), *selection);

    view.backButton()->click();
    // The button clears the shared selection and the view follows without a wait. The slot is
    // emptied too, so no inspector stays behind the list.
    EXPECT_FALSE(selection.has_value());
    EXPECT_FALSE(view.showsDetail());
    EXPECT_EQ(view.inspectorSlot().content(), nullptr);
}

TEST_F(ManagedLibraryViewTest, ASelectionThatLeftTheListFallsBackToTheList) {
    // The test relies on makePlugin giving the same id for the same name, which lets this plug-in
    // stand for the stored one.
    const Plugin hidden = test::makePlugin("Hidden By User");
    // Set before the view exists, the selection makes it start in the detail without a row being
    // opened.
    selection = hidden.id;
    ManagedLibraryView view(*store, model(ManagedPluginKind::hidden), factory());
    ASSERT_TRUE(view.showsDetail());
    EXPECT_EQ(view.backButton()->text(), "Ausgeblendete Plugins");
    EXPECT_TRUE(made.back().hiddenInLibrary);

    // Shown again in the browser: it leaves the hidden list, and the list comes back without a word.
    Library changed = store->document().library();
    changed.details[hidden.id].visibility = LibraryVisibility::active;
    // No refresh follows: the view has to react to the document's change by itself.
    store->document().setLibrary(changed);
    EXPECT_FALSE(view.showsDetail());
    // Three plug-ins were hidden and one was shown again, which leaves "ASAF Renderer" and "Also
    // Hidden".
    EXPECT_EQ(view.list()->model().rows().size(), 2u);
}

TEST_F(ManagedLibraryViewTest, TheListSearchesNameAndMakerAndStartsEmpty) {
    ManagedPluginListView list(
        *store, ManagedPluginKind::hidden,
        ManagedLibrary::items(ManagedPluginKind::hidden, store->document().library(), false), {});
    EXPECT_TRUE(list.queryField()->text().isEmpty());
    EXPECT_FALSE(list.model().selection().has_value());
    EXPECT_EQ(list.model().rows().size(), 3u);
    // The word appears only in the maker "Apple", so this hit proves both that makers are searched
    // and that case is ignored.
    list.queryField()->setText("APPLE");
    ASSERT_EQ(list.model().rows().size(), 1u);
    EXPECT_EQ(list.model().rows()[0]->name, "ASAF Renderer");
    // The outer blanks must not prevent a match. "so hid" runs across the word gap in "Also
    // Hidden" and fits no other hidden name.
    list.queryField()->setText("  so hid ");
    EXPECT_EQ(list.model().rows().size(), 1u);

    ManagedPluginList empty(*store, ManagedPluginKind::disabled, {}, {});
    EXPECT_TRUE(empty.rows().empty());
    EXPECT_EQ(empty.emptyText(), "Keine deaktivierten Plugins");
}

TEST(ListDetailView, NarrowsTheListWithTheWindowWithoutWritingTheStoredWidth) {
    test::styleKitApplication();
    // The view's callbacks refer to these locals, so they are declared before it and outlive it.
    double window = 1400;
    double stored = 700;
    int writes = 0;
    ListDetailView view({[&] { return window; },
                         [] { return 280.0; },
                         {[&] { return stored; },
                          [&](const double& v) {
                              stored = v;
                              ++writes;
                          }}});
    view.resize(1120, 600);
    view.show();
    // The sidebar takes 280 of 1400, which allows a list of at most 560, so the stored 700 is
    // shown narrower.
    EXPECT_DOUBLE_EQ(view.listWidth(), 560);
    window = 900;
    // The window width is a plain variable here, so the view has to be told to read it again.
    view.refresh();
    EXPECT_DOUBLE_EQ(view.listWidth(), 240);
    // The limit applies to display only. Writing it back would lose the user's 700, which should
    // return once the window is wide again.
    EXPECT_EQ(writes, 0);
    EXPECT_DOUBLE_EQ(stored, 700);
    EXPECT_EQ(view.resizeHandle().model().label(), "Breite der Plugin-Liste");
    EXPECT_DOUBLE_EQ(view.resizeHandle().model().maximum(), 240);

    // The handle writes the stored width, and the list follows.
    window = 1400;
    // 420 lies below the limit of 560, so the step up has room to change the width.
    stored = 420;
    view.refresh();
    view.resizeHandle().model().increment();
    EXPECT_EQ(writes, 1);
    // The comparison uses the stored variable, so the test does not depend on the size of one
    // step.
    EXPECT_DOUBLE_EQ(view.listWidth(), stored);
}

} // namespace
