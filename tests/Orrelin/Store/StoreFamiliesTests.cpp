// Manual groups, switched-off automatic families and the memoised family split.

#include "Orrelin/Store/StoreFixture.h"

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;

namespace {

using IDs = std::vector<std::string>;

// Edits manual plug-in groups through the store's organisation and reads the resulting families
// through its queries. A family is either a manual group, addressed as "manual:" plus the group's
// id, or an automatic one whose id can be listed in disabledAutoGroups to switch it off. Most
// tests write six plug-ins and some groups to disk, open the store, make an edit and compare the
// document, often with the saved file too. The family split is remembered between calls and
// dropped when groups change.
class StoreFamilies : public StoreTest {
protected:
    Store& openWith(const Library& library, bool readOnly = false) {
        writeLibrary(library);
        return open(readOnly);
    }

    // Even an empty argument sets the optional, so grouped({}) gives a present, empty list and not
    // a missing one.
    Library grouped(std::vector<PluginGroup> groups) {
        Library library = libraryWith({a, b, c, d, mono, stereo});
        library.pluginGroups = std::move(groups);
        return library;
    }

    // Gives the member ids in the document's group order, with a missing list counting as no
    // groups. Names and group ids are left out, so tests that care about them look at the document
    // itself.
    std::vector<IDs> groupMembers() const {
        std::vector<IDs> out;
        for (const auto& group :
             store->document().library().pluginGroups.value_or(std::vector<PluginGroup>{}))
            out.push_back(group.pluginIDs);
        return out;
    }

    const Plugin a = makePlugin("Alpha");
    const Plugin b = makePlugin("Beta");
    const Plugin c = makePlugin("Gamma");
    const Plugin d = makePlugin("Delta");
    // One product in two channel layouts: an automatic family.
    const Plugin mono = makePlugin("Tape Echo Mono");
    const Plugin stereo = makePlugin("Tape Echo Stereo");
};

} // namespace

TEST_F(StoreFamilies, AGroupNeedsANameOfAtMost120CharactersAndTwoMembers) {
    Store& s = openWith(grouped({}));
    EXPECT_FALSE(s.organisation().saveGroup(std::nullopt, std::string(121, 'x'), {a.id, b.id}));
    EXPECT_FALSE(s.organisation().saveGroup(std::nullopt, " \n ", {a.id, b.id}));
    EXPECT_FALSE(s.organisation().saveGroup(std::nullopt, "Pair", {a.id}));
    EXPECT_FALSE(s.notices().problem()) << "the editor stays open without a message";
    EXPECT_EQ(s.document().library().pluginGroups, std::vector<PluginGroup>{});

    // With its two spaces the name has 122 characters, yet it is accepted: the limit of 120
    // applies after trimming. The 121 above has nothing to trim and is refused.
    EXPECT_TRUE(s.organisation().saveGroup(std::nullopt, " " + std::string(120, 'x') + " ", {b.id, a.id}));
    ASSERT_EQ(s.document().library().pluginGroups->size(), 1u);
    const PluginGroup& made = s.document().library().pluginGroups->front();
    EXPECT_EQ(made.name, std::string(120, 'x'));
    EXPECT_EQ(made.id.size(), 36u);
    EXPECT_EQ(saved().pluginGroups, s.document().library().pluginGroups);
}

TEST_F(StoreFamilies, APluginIsInAtMostOneManualGroup) {
    Store& s = openWith(grouped({PluginGroup("G1", "Trio", {a.id, b.id, c.id})}));
    // Taking a and b out of G1 leaves c alone, and a group of one is not kept.
    ASSERT_TRUE(s.organisation().saveGroup(std::nullopt, "Pair", {a.id, b.id}));
    // The expected ids go through PluginGroup to get the order a stored group has; the next test
    // checks that this order is sorted.
    EXPECT_EQ(groupMembers(), (std::vector<IDs>{PluginGroup("", "", {a.id, b.id}).pluginIDs}))
        << "the old group kept one member and is gone";
}

TEST_F(StoreFamilies, AnEditedGroupKeepsItsIdAndMovesToTheEnd) {
    Store& s =
        openWith(grouped({PluginGroup("G1", "One", {a.id, b.id}), PluginGroup("G2", "Two", {c.id, d.id})}));
    // d comes from G2, which is then down to c and disappears, while G1 keeps its id under the new
    // name.
    ASSERT_TRUE(s.organisation().saveGroup("G1", "Renamed", {d.id, b.id, a.id}));
    const auto& groups = *s.document().library().pluginGroups;
    ASSERT_EQ(groups.size(), 1u) << "G2 lost d and was left with one member";
    EXPECT_EQ(groups.back().id, "G1");
    EXPECT_EQ(groups.back().name, "Renamed");
    EXPECT_EQ(groups.back().pluginIDs, PluginGroup("", "", {a.id, b.id, d.id}).pluginIDs);
    EXPECT_TRUE(std::is_sorted(groups.back().pluginIDs.begin(), groups.back().pluginIDs.end()));

    // Opening again destroys the first store, so s and groups must not be used from here on.
    Store& again =
        openWith(grouped({PluginGroup("G1", "One", {a.id, b.id}), PluginGroup("G2", "Two", {c.id, d.id})}));
    // Saving a group with unchanged name and members still moves it behind G2.
    ASSERT_TRUE(again.organisation().saveGroup("G1", "One", {a.id, b.id}));
    EXPECT_EQ(again.document().library().pluginGroups->front().id, "G2");
    EXPECT_EQ(again.document().library().pluginGroups->back().id, "G1");
}

TEST_F(StoreFamilies, AddingToAGroupMovesPluginsOutOfTheirOtherGroup) {
    Store& s =
        openWith(grouped({PluginGroup("G1", "One", {a.id, b.id}), PluginGroup("G2", "Two", {c.id, d.id})}));
    // Only c is new: a is already a member and the second c is a repeat, so the count is 1. G2 is
    // left with d alone and goes.
    EXPECT_EQ(s.organisation().addToGroup("manual:G1", {c.id, a.id, c.id}), 1);
    EXPECT_EQ(groupMembers(), (std::vector<IDs>{PluginGroup("", "", {a.id, b.id, c.id}).pluginIDs}));
    EXPECT_EQ(saved().pluginGroups, s.document().library().pluginGroups);

    // None of the next four calls may change anything: members already present, an unknown group,
    // an id without the "manual:" prefix, and an automatic family.
    const std::string before = s.document().library().encoded();
    EXPECT_EQ(s.organisation().addToGroup("manual:G1", {a.id, b.id}), 0);
    EXPECT_EQ(s.organisation().addToGroup("manual:unknown", {d.id}), 0);
    EXPECT_EQ(s.organisation().addToGroup("G1", {d.id}), 0);
    EXPECT_EQ(s.organisation().addToGroup(*PluginFamily::autoID(mono), {d.id}), 0);
    EXPECT_EQ(s.document().library().encoded(), before);
}

TEST_F(StoreFamilies, DissolvingAManualGroupSwitchesOffItsMembersAutomaticFamilies) {
    // The test depends on these facts: mono and stereo share one automatic id, and a has none.
    ASSERT_TRUE(PluginFamily::autoID(mono));
    ASSERT_EQ(PluginFamily::autoID(mono), PluginFamily::autoID(stereo));
    ASSERT_FALSE(PluginFamily::autoID(a));
    Store& s = openWith(grouped(
        {PluginGroup("G1", "Echoes", {mono.id, stereo.id}), PluginGroup("G2", "Pair", {a.id, b.id})}));
    // This is a copy, so the family passed to dissolveGroup stays valid while the store's own
    // split changes.
    const auto split = s.queries().families(s.document().library().plugins);
    auto manual = std::find_if(split.families.begin(), split.families.end(),
                               [](const PluginFamily& f) { return f.id == "manual:G1"; });
    ASSERT_NE(manual, split.families.end());

    s.organisation().dissolveGroup(*manual);
    EXPECT_EQ(groupMembers(), (std::vector<IDs>{PluginGroup("", "", {a.id, b.id}).pluginIDs}));
    // Both members have the same automatic id, and it is recorded once. Without it, mono and
    // stereo would form an automatic family again as soon as the manual group is gone.
    EXPECT_EQ(s.document().library().disabledAutoGroups, IDs{*PluginFamily::autoID(mono)});
    EXPECT_EQ(saved().disabledAutoGroups, IDs{*PluginFamily::autoID(mono)});
    EXPECT_TRUE(s.queries().families({mono, stereo}).families.empty()) << "the members are singles now";
}

TEST_F(StoreFamilies, DissolvingWithoutAutomaticFamiliesStillRecordsAnEmptyList) {
    Store& s = openWith(grouped({PluginGroup("G2", "Pair", {a.id, b.id})}));
    s.organisation().dissolveGroup(PluginFamily{"manual:G2", "Pair", {}, {a.id, b.id}, false});
    EXPECT_EQ(s.document().library().pluginGroups, std::vector<PluginGroup>{});
    // The optional now holds an empty list, which is not the same as holding none.
    EXPECT_EQ(s.document().library().disabledAutoGroups, IDs{});
}

TEST_F(StoreFamilies, DissolvingAnAutomaticFamilyLeavesTheGroupsAlone) {
    Library library = grouped({PluginGroup("G2", "Pair", {a.id, b.id})});
    // Stored out of order on purpose: the expected result has the new id sorted in between these
    // two.
    library.disabledAutoGroups = IDs{"auto:zzz", "auto:aaa"};
    Store& s = openWith(library);
    const std::string family = *PluginFamily::autoID(mono);
    auto split = s.queries().families({mono, stereo});
    ASSERT_EQ(split.families.size(), 1u);
    ASSERT_EQ(split.families[0].id, family);

    s.organisation().dissolveGroup(split.families[0]);
    // Dissolving the same family a second time must not add its id twice.
    s.organisation().dissolveGroup(split.families[0]);
    EXPECT_EQ(s.document().library().pluginGroups, library.pluginGroups);
    EXPECT_EQ(s.document().library().disabledAutoGroups, (IDs{"auto:aaa", family, "auto:zzz"}));
    EXPECT_TRUE(s.queries().families({mono, stereo}).families.empty());
}

TEST_F(StoreFamilies, DissolvingAProductInSeveralEntriesRecordsTheFamilysOwnID) {
    // Two entries of one product: their family id is none of their own automatic ids.
    Plugin au = makePlugin("Wide Chorus");
    // The copy differs from au in its id alone, and neither has an automatic id from its name.
    // Collecting the members' automatic ids would record nothing, so the family's own id has to be
    // stored.
    Plugin vst3 = au;
    vst3.id = "wide-chorus-vst3";
    ASSERT_FALSE(PluginFamily::autoID(au));
    Store& s = openWith(libraryWith({au, vst3, a}));
    const auto split = s.queries().families(s.document().library().plugins);
    ASSERT_EQ(split.families.size(), 1u);
    const PluginFamily family = split.families[0];
    ASSERT_TRUE(family.automatic);
    ASSERT_TRUE(family.id.starts_with("auto:formats:"));

    s.organisation().dissolveGroup(family);
    EXPECT_EQ(s.document().library().disabledAutoGroups, IDs{family.id});
    EXPECT_EQ(saved().disabledAutoGroups, IDs{family.id});
    EXPECT_TRUE(s.queries().families(s.document().library().plugins).families.empty())
        << "the entries are singles now";
}

TEST_F(StoreFamilies, ARefusedSaveBringsTheDissolvedGroupBack) {
    // In a store opened read-only each edit must be undone: dissolving restores the group,
    // saveGroup returns false, and addToGroup returns 0 although a is not yet a member.
    Store& s = openWith(grouped({PluginGroup("G1", "Echoes", {mono.id, stereo.id})}), true);
    const std::string before = s.document().library().encoded();
    s.organisation().dissolveGroup(PluginFamily{"manual:G1", "Echoes", {}, {mono.id, stereo.id}, false});
    EXPECT_FALSE(s.organisation().saveGroup(std::nullopt, "Pair", {a.id, b.id}));
    EXPECT_EQ(s.organisation().addToGroup("manual:G1", {a.id}), 0);
    EXPECT_EQ(s.document().library().encoded(), before);
    EXPECT_EQ(s.notices().problem()->title, "Speichern gesperrt");
}

TEST_F(StoreFamilies, TheSplitIsRememberedForTheSameListInTheSameOrder) {
    Store& s = openWith(grouped({}));
    const std::vector<Plugin> list{mono, a, stereo};
    const auto& first = s.queries().families(list);
    ASSERT_EQ(first.families.size(), 1u);
    // Singles are positions in the list that was passed in, not ids.
    EXPECT_EQ(first.singles, std::vector<std::size_t>{1}); // where `a` stands
    EXPECT_EQ(s.queries().lastFamilies()->ids, (IDs{mono.id, a.id, stereo.id}));

    // The same three plug-ins in another order replace the remembered split, since its positions
    // fit only the order it was made for.
    s.queries().families({stereo, a, mono});
    EXPECT_EQ(s.queries().lastFamilies()->ids, (IDs{stereo.id, a.id, mono.id}));

    // Notes and ratings keep the index; a new group drops it.
    PluginDetails rated;
    rated.rating = 5;
    rated.notes = "bright";
    s.document().update(a.id, rated);
    EXPECT_TRUE(s.queries().familyIndex());
    EXPECT_TRUE(s.queries().lastFamilies());
    s.organisation().saveGroup(std::nullopt, "Pair", {a.id, b.id});
    EXPECT_FALSE(s.queries().familyIndex());
    // The index is built again on this call and now contains the new pair.
    EXPECT_EQ(s.queries().families({a, b}).families.size(), 1u);
}
