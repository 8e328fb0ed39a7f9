// The three drop targets of the library window over a real store on a library in a temporary
// folder: which dragged texts each takes, what the library holds afterwards, which notice confirms
// it, and that a refused save shows its problem instead of a notice.

#include "Orrelin/MainWindow/DragDrop/LibraryDropTargets.h"
#include "Orrelin/MainWindow/LibraryWindowFixture.h"
#include "PluginCore/Classification/DropNoticeText.h"
#include "PluginCore/Model/PluginDragPayload.h"

#include <gtest/gtest.h>
#include <map>

using namespace qel;
using namespace qel::test;

namespace {

// Builds the text through PluginDragPayload itself, so the tests feed the targets the same format
// a payload produces and need no change if that format does.
std::string pluginsText(std::vector<std::string> ids) {
    return PluginDragPayload::ofPlugins(std::move(ids)).text();
}
std::string categoryText(std::string name) {
    return PluginDragPayload::ofCategory(std::move(name)).text();
}

// What an organising drop can change.
struct OrganisedState {
    // An absent list and an empty one compare as different here, so a refused drop that merely
    // creates an empty folder list would show up too.
    std::optional<std::vector<PluginFolder>> folders;
    std::optional<std::vector<PluginGroup>> groups;
    // Copied entry by entry into an ordered map. The snapshot owns its data and stays comparable
    // after the store's library has moved on.
    std::map<std::string, PluginDetails> details;
    explicit OrganisedState(const Library& l)
        : folders(l.folders), groups(l.pluginGroups), details(l.details.begin(), l.details.end()) {}
    // Compares all three members; one added later joins the comparison by itself, provided its
    // type can be compared.
    bool operator==(const OrganisedState&) const = default;
};

class LibraryDropTargetsTest : public LibraryWindowTest {
protected:
    // The counts expected in the tests rest on this start: the compressor is in both the folder
    // and the group, the limiter only in the group, and hall, echo and parametric are in neither.
    // Changing a member here changes the notices further down.
    Library organised() const {
        Library l = library();
        l.folders = std::vector<PluginFolder>{PluginFolder("vocals", "Vocals", {compressor.id})};
        l.pluginGroups =
            std::vector<PluginGroup>{PluginGroup("g1", "Dynamik-Set", {compressor.id, limiter.id})};
        return l;
    }
    // Looks the folder up in the store's current library at each call, so a target built after a
    // drop gets the members that drop added. It takes the first folder without a check, so a
    // library with at least one folder must be open.
    const PluginFolder& folder() const { return store->document().library().folders->front(); }
    // Asks the store's queries instead of reading the library's details, so the tests see the
    // categories a plug-in counts under.
    std::vector<std::string> categoriesOf(const Plugin& p) { return store->queries().categories(p); }
    bool has(const Plugin& p, const std::string& category) {
        const auto list = categoriesOf(p);
        return std::find(list.begin(), list.end(), category) != list.end();
    }
};

} // namespace

TEST(DropNoticeText, CountPhraseAndNotices) {
    struct Case {
        std::string text, expected;
    };
    // A count of zero switches the three notices to the "Schon" wording without a number, while
    // the bare count phrase still reads "0 Plugins". The singular is used for exactly 1.
    const std::vector<Case> cases{
        {dropNotice::pluginCount(1), "1 Plugin"},
        {dropNotice::pluginCount(0), "0 Plugins"},
        {dropNotice::pluginCount(3), "3 Plugins"},
        {dropNotice::folder(3, "Vocals"), "3 Plugins in «Vocals» gelegt"},
        {dropNotice::folder(0, "Vocals"), "Schon in «Vocals»"},
        {dropNotice::category(1, "Dynamics"), "1 Plugin unter «Dynamics» abgelegt"},
        {dropNotice::category(0, "Dynamics"), "Schon unter «Dynamics»"},
        {dropNotice::group(2, "Set"), "2 Plugins in die Gruppe «Set» gelegt"},
        {dropNotice::group(0, "Set"), "Schon in «Set»"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

// The title stands for an empty list as well as for one id; from the tested list of three on, the
// count replaces it and the title is ignored.
TEST(DragPreviewText, TitleBelowTwoPluginsElseTheCount) {
    EXPECT_EQ(dragPreviewText({}, "Big Hall"), "Big Hall");
    EXPECT_EQ(dragPreviewText({"a"}, "Big Hall"), "Big Hall");
    EXPECT_EQ(dragPreviewText({"a", "b", "c"}, "Big Hall"), "3 Plugins");
}

// Every kind of dragged text against every kind of target: taken or refused, before any store work.
TEST_F(LibraryDropTargetsTest, EachTargetTakesOnlyItsPayloads) {
    openWith(organised());
    // The empty second member means that this card has no handler for plug-ins. Its own plug-ins
    // come from a callable and matter only when a category is dropped.
    const PluginDropTarget plainCard{[this] { return std::vector<std::string>{hall.id}; }, {}};
    // The handler does nothing; its presence alone makes the card accept plug-ins, which is the
    // one difference from the plain card.
    const PluginDropTarget groupCard{[this] { return std::vector<std::string>{compressor.id}; },
                                     [](const std::vector<std::string>&) {}};
    const CategoryDropTarget chip{"Reverb"};
    const FolderDropTarget folderRow{folder()};

    // The four flags are the expected answers of the plain card, the group card, the chip and the
    // folder row, in that order.
    struct Case {
        const char* name;
        DropTexts texts;
        bool plain, group, chip, folder;
    };
    // In the last row each target finds something it can use: the plain card takes the category,
    // the chip and the folder take the plug-in. A category text has to name a known category, so
    // "Kazoo" is refused where "Reverb" is taken, and a plug-in prefix without ids is refused even
    // by the card with a handler.
    const std::vector<Case> cases{
        {"plug-ins", {pluginsText({hall.id})}, false, true, true, true},
        {"a category", {categoryText("Reverb")}, true, true, false, false},
        {"plain text of another program", {"Big Hall"}, false, false, false, false},
        {"an unknown category", {categoryText("Kazoo")}, false, false, false, false},
        {"an empty plug-in list",
         {std::string(PluginDragPayload::pluginsPrefix)},
         false,
         false,
         false,
         false},
        {"nothing", {}, false, false, false, false},
        {"both", {pluginsText({hall.id}), categoryText("Delay")}, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plainCard.accepts(c.texts), c.plain);
        EXPECT_EQ(groupCard.accepts(c.texts), c.group);
        EXPECT_EQ(chip.accepts(c.texts), c.chip);
        EXPECT_EQ(folderRow.accepts(c.texts), c.folder);
    }
}

TEST_F(LibraryDropTargetsTest, RefusedDropsChangeNothingAndShowNoNotice) {
    openWith(organised());
    // Taken once before three refusals in a row, so a change made by any of them would show in the
    // single comparison at the end.
    const OrganisedState before(store->document().library());
    const PluginDropTarget plainCard{[this] { return std::vector<std::string>{hall.id}; }, {}};
    EXPECT_FALSE(plainCard.drop(*store, {pluginsText({echo.id})}))
        << "a card without a handler takes no plug-ins";
    EXPECT_FALSE(CategoryDropTarget{"Reverb"}.drop(*store, {"Big Hall"}));
    EXPECT_FALSE(FolderDropTarget{folder()}.drop(*store, {categoryText("Reverb")}));
    EXPECT_EQ(OrganisedState(store->document().library()), before);
    EXPECT_EQ(store->notices().dropNotice(), std::nullopt);
}

TEST_F(LibraryDropTargetsTest, AFolderCountsOnlyNewPluginsAndSaysSoWhenNoneIs) {
    openWith(organised());
    // The folder starts with the compressor alone. Dropping the compressor and hall therefore adds
    // one plug-in, and the notice counts 1 although two were dragged.
    const FolderDropTarget row{folder()};
    // One of the two is there already.
    EXPECT_TRUE(row.drop(*store, {pluginsText({compressor.id, hall.id})}));
    EXPECT_EQ(store->notices().dropNotice(), "1 Plugin in «Vocals» gelegt");
    // New members go behind the existing ones and the compressor is not listed twice.
    EXPECT_EQ(saved().folders->front().pluginIDs, (std::vector<std::string>{compressor.id, hall.id}));

    // The target is built again from the current folder, which now holds both plug-ins. The count
    // is 0, yet the drop returns true: taking a drop and changing something are separate answers.
    EXPECT_TRUE(FolderDropTarget{folder()}.drop(*store, {pluginsText({compressor.id, hall.id})}));
    EXPECT_EQ(store->notices().dropNotice(), "Schon in «Vocals»") << "accepted, though nothing was new";

    // None of the three is in the folder yet, so all of them count.
    EXPECT_TRUE(FolderDropTarget{folder()}.drop(*store, {pluginsText({echo.id, limiter.id, parametric.id})}));
    EXPECT_EQ(store->notices().dropNotice(), "3 Plugins in «Vocals» gelegt");
}

TEST_F(LibraryDropTargetsTest, ACategoryNoticeNamesTheDisplayTitle) {
    openWith(organised());
    // A chip takes plug-ins; the stored name is "Dynamik", its title "Dynamics".
    EXPECT_TRUE(CategoryDropTarget{"Dynamik"}.drop(*store, {pluginsText({hall.id})}));
    EXPECT_EQ(store->notices().dropNotice(), "1 Plugin unter «Dynamics» abgelegt");
    EXPECT_TRUE(has(hall, "Dynamik"));
    EXPECT_TRUE(has(hall, "Reverb")) << "the category is added, not put in place of the others";

    // A category dropped on a card goes onto the card's plug-ins, which all have it already.
    const PluginDropTarget card{[this] { return std::vector<std::string>{compressor.id, limiter.id}; }, {}};
    EXPECT_TRUE(card.drop(*store, {categoryText("Dynamik")}));
    EXPECT_EQ(store->notices().dropNotice(), "Schon unter «Dynamics»");

    // Here the stored name "Restaurierung" and the title "Audio-Restaurierung" differ as well.
    // Both plug-ins are new to the category, so the count is 2.
    const PluginDropTarget two{[this] { return std::vector<std::string>{echo.id, parametric.id}; }, {}};
    EXPECT_TRUE(two.drop(*store, {categoryText("Restaurierung")}));
    EXPECT_EQ(store->notices().dropNotice(), "2 Plugins unter «Audio-Restaurierung» abgelegt");
    const Library onDisk = saved();
    // The lookup throws if the drop saved no details for echo, so a missing entry fails the test
    // just as unset categories do.
    EXPECT_TRUE(onDisk.details.at(echo.id).categories);
}

TEST_F(LibraryDropTargetsTest, ACategoryWinsOverTheCardsOwnHandler) {
    openWith(organised());
    std::vector<std::string> taken;
    // The handler writes into the local list by reference, which shows both whether it was called
    // and with which ids.
    const PluginDropTarget card{[this] { return std::vector<std::string>{echo.id}; },
                                [&](const std::vector<std::string>& ids) { taken = ids; }};
    // The category goes to echo, the card's own plug-in. The dragged hall is left aside, and the
    // handler is not called at all.
    EXPECT_TRUE(card.drop(*store, {pluginsText({hall.id}), categoryText("Reverb")}));
    EXPECT_TRUE(taken.empty());
    EXPECT_TRUE(has(echo, "Reverb"));

    // Two plug-in texts are merged into one list: hall, parametric and hall again become hall,
    // parametric.
    EXPECT_TRUE(card.drop(*store, {pluginsText({hall.id, parametric.id}), pluginsText({hall.id})}));
    EXPECT_EQ(taken, (std::vector<std::string>{hall.id, parametric.id})) << "each id once, first order";
}

TEST_F(LibraryDropTargetsTest, AUserGroupTakesNewMembers) {
    openWith(organised());
    // The key carries the prefix "manual:" before the stored group id "g1". The limiter is a
    // member already, so only hall counts, and the group grows from two members to three.
    store->organisation().announceGroup("manual:g1", "Dynamik-Set", {limiter.id, hall.id});
    EXPECT_EQ(store->notices().dropNotice(), "1 Plugin in die Gruppe «Dynamik-Set» gelegt");
    EXPECT_EQ(saved().pluginGroups->front().pluginIDs.size(), 3u);
    store->organisation().announceGroup("manual:g1", "Dynamik-Set", {hall.id});
    EXPECT_EQ(store->notices().dropNotice(), "Schon in «Dynamik-Set»");
}

// Saving is locked over a read-only library: the save problem is shown, never "Schon …", and the
// library is as it was.
TEST_F(LibraryDropTargetsTest, ARefusedSaveShowsTheProblemAndNoNotice) {
    // The library is written first and then opened read-only, because the organised content must
    // be in place before saving is locked.
    writeLibrary(organised());
    open(true);
    settle();
    // Clears whatever problem opening may have left, so it cannot pass for one raised by a drop.
    store->notices().setProblem(std::nullopt);
    const OrganisedState before(store->document().library());

    // Each drop is kept as a callable so that it runs inside the loop, after the problem has been
    // reset. Hall is in neither the folder nor the group, so those drops would have something to
    // save.
    struct Case {
        const char* name;
        std::function<bool()> drop;
    };
    const std::vector<Case> cases{
        {"folder", [&] { return FolderDropTarget{folder()}.drop(*store, {pluginsText({hall.id})}); }},
        {"chip", [&] { return CategoryDropTarget{"EQ"}.drop(*store, {pluginsText({hall.id})}); }},
        {"card",
         [&] {
             return PluginDropTarget{[this] { return std::vector<std::string>{hall.id}; }, {}}.drop(
                 *store, {categoryText("EQ")});
         }},
        {"group",
         [&] {
             // The announcement gives no answer that is used here; the case returns true itself,
             // and only the problem, the notice and the library say something about the group.
             store->organisation().announceGroup("manual:g1", "Dynamik-Set", {hall.id});
             return true;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the problem of the first case would satisfy the checks of the later
        // ones.
        store->notices().setProblem(std::nullopt);
        EXPECT_TRUE(c.drop()) << "the drop itself is taken";
        // Stops the test when no problem is set, since the next line reads through it.
        ASSERT_TRUE(store->notices().problem());
        EXPECT_EQ(store->notices().problem()->title, "Speichern gesperrt");
        EXPECT_EQ(store->notices().dropNotice(), std::nullopt);
        EXPECT_EQ(OrganisedState(store->document().library()), before);
    }
}
