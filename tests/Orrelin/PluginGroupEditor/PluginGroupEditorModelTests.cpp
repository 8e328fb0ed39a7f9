// The group sheet's logic over a real store: what it starts from, what it offers, its texts and
// enabled states, and what saving as a group or as a folder writes.

#include "GroupEditorFixture.h"
#include "Orrelin/PluginGroupEditor/PluginGroupEditor.h"

#include <memory>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;

namespace {

using Names = std::vector<std::string>;
using IDs = std::set<std::string>;

// Holds one editor at a time over the fixture's store and scheduler. As a member of the derived
// class it is destroyed before them.
class GroupEditorModel : public GroupEditorTest {
protected:
    // The reference is good only until the next call, which destroys the editor before it. Tests
    // with several editors therefore finish with one before they ask for the next.
    PluginGroupEditor& editor(const Plugin& plugin) {
        model = std::make_unique<PluginGroupEditor>(*store, scheduler, plugin, [this] { ++dismissed; });
        model->appear();
        return *model;
    }

    std::unique_ptr<PluginGroupEditor> model;
    // Counts how often the editor asked for its sheet to be closed.
    int dismissed = 0;
};

} // namespace

TEST_F(GroupEditorModel, StartsFromTheUserGroupThenTheAutomaticFamilyThenThePluginAlone) {
    Library library = standardLibrary();
    // Beta Verb is in the second group, so the editor has to search by membership and cannot just
    // take the first group.
    library.pluginGroups = std::vector<PluginGroup>{PluginGroup("G1", "Other pair", {gamma.id, hidden.id}),
                                                    PluginGroup("G2", "Comp and verb", {alpha.id, beta.id})};
    openWith(library);

    auto& grouped = editor(beta);
    EXPECT_EQ(grouped.groupID(), "G2");
    EXPECT_EQ(grouped.name(), "Comp and verb");
    EXPECT_EQ(grouped.selected(), (IDs{alpha.id, beta.id}));

    // No user group holds the Celestial pair, so the automatic family supplies both the name and
    // the ticks.
    auto& family = editor(stereo);
    EXPECT_EQ(family.groupID(), std::nullopt) << "saving makes a new user group";
    EXPECT_EQ(family.name(), "Celestial");
    EXPECT_EQ(family.selected(), (IDs{mono.id, stereo.id}));

    // Without user groups, and with no variant of its own, Alpha Comp has only itself to start
    // from.
    library.pluginGroups.reset();
    openWith(library);
    auto& alone = editor(alpha);
    EXPECT_EQ(alone.groupID(), std::nullopt);
    EXPECT_EQ(alone.name(), "Alpha Comp");
    EXPECT_EQ(alone.selected(), IDs{alpha.id});
    EXPECT_EQ(alone.countLine().toStdString(), "1 Plugin ausgewählt");
    EXPECT_FALSE(alone.canSaveGroup()) << "one plug-in makes no group";
    alone.setTicked(beta.id, true);
    EXPECT_TRUE(alone.canSaveGroup());
    EXPECT_EQ(alone.countLine().toStdString(), "2 Plugins ausgewählt");
}

TEST_F(GroupEditorModel, SavingAnEditedGroupKeepsItsIdAndMovesItToTheEnd) {
    Library library = standardLibrary();
    // The edited group stands first, so a save in place would leave G1 at index 0.
    library.pluginGroups = std::vector<PluginGroup>{PluginGroup("G1", "Comp and verb", {alpha.id, beta.id}),
                                                    PluginGroup("G2", "Pair", {mono.id, stereo.id})};
    openWith(library);
    auto& e = editor(alpha);
    // The blanks at both ends are there to be trimmed on saving.
    e.setName(" Bus tools ");
    e.setTicked(gamma.id, true);
    ASSERT_TRUE(e.saveGroup());
    EXPECT_EQ(dismissed, 1);

    const auto groups = saved().pluginGroups.value();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].id, "G2");
    EXPECT_EQ(groups[1], PluginGroup("G1", "Bus tools", {alpha.id, beta.id, gamma.id}));
}

TEST_F(GroupEditorModel, SavingAnAutomaticFamilyMakesANewGroupAndTickingMovesPluginsOutOfOtherGroups) {
    Library library = standardLibrary();
    library.pluginGroups = std::vector<PluginGroup>{PluginGroup("G1", "Comp and verb", {alpha.id, beta.id})};
    openWith(library);
    auto& e = editor(mono);
    // Alpha Comp still belongs to G1 here. Saving takes it out of there, which leaves G1 with one
    // member, too few for a group.
    e.setTicked(alpha.id, true);
    ASSERT_TRUE(e.saveGroup());

    const auto groups = saved().pluginGroups.value();
    ASSERT_EQ(groups.size(), 1u) << "G1 kept only Beta Verb and is gone";
    // The new id is generated and cannot be known beforehand. The test checks its length and that
    // it differs from G1, then uses it in the expected value.
    EXPECT_NE(groups[0].id, "G1");
    EXPECT_EQ(groups[0].id.size(), 36u);
    EXPECT_EQ(groups[0], PluginGroup(groups[0].id, "Celestial", {mono.id, stereo.id, alpha.id}));
    EXPECT_EQ(saved().folders, library.folders) << "folders stay untouched";
}

TEST_F(GroupEditorModel, NameAndTicksDecideWhichButtonsAreEnabled) {
    openWith(standardLibrary());
    struct Case {
        std::string name;
        IDs ticked;
        bool group;
        bool folder;
    };
    const std::string twoWords = "Celestial Bus";
    // A group needs a name that is not blank, at most 120 characters and at least two ticked ids.
    // A folder button needs only the name, so it stays enabled with no ticks and with 121
    // characters.
    const std::vector<Case> cases = {
        {twoWords, {mono.id, stereo.id}, true, true},
        {"   \n\t", {mono.id, stereo.id}, false, false},
        {"", {mono.id, stereo.id}, false, false},
        {twoWords, {mono.id}, false, true},
        {twoWords, {}, false, true},
        {std::string(120, 'x'), {mono.id, stereo.id}, true, true},
        {std::string(121, 'x'), {mono.id, stereo.id}, false, true},
        // The limit counts the name as typed, blanks included.
        {" " + std::string(120, 'x'), {mono.id, stereo.id}, false, true},
        // Characters, not bytes: 120 umlauts are 240 bytes.
        {[] {
             std::string s;
             for (int i = 0; i < 120; ++i)
                 s += "ä";
             return s;
         }(),
         {mono.id, stereo.id},
         true,
         true},
        // Ids of plug-ins the library no longer holds count as members.
        {twoWords, {mono.id, "gone"}, true, true},
    };
    // One editor serves all cases, so each case first clears the ticks the previous one left.
    auto& e = editor(mono);
    for (const auto& c : cases) {
        e.setName(c.name);
        // Loops over a copy, because unticking removes the id from the very set that would be
        // walked.
        for (const auto& id : IDs(e.selected()))
            e.setTicked(id, false);
        for (const auto& id : c.ticked)
            e.setTicked(id, true);
        EXPECT_EQ(e.canSaveGroup(), c.group) << "'" << c.name << "' with " << c.ticked.size();
        EXPECT_EQ(e.canCreateFolder(), c.folder) << "'" << c.name << "'";
    }
}

TEST_F(GroupEditorModel, AFolderTakesTheTickedPluginsPresentInLibraryOrder) {
    openWith(standardLibrary());
    // Beta Verb is ticked from the start and Alpha Comp only later, yet Alpha Comp comes first in
    // the folder. The order of ticking has no influence, and the unknown id is left out.
    auto& e = editor(beta);
    e.setTicked("gone", true);
    e.setTicked(alpha.id, true);
    e.setName("  Meine Vocal Plugins ");
    ASSERT_TRUE(e.createFolder());
    EXPECT_EQ(dismissed, 1);

    const auto folders = saved().folders.value();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].name, "Meine Vocal Plugins");
    EXPECT_EQ(folders[0].pluginIDs, (std::vector<std::string>{alpha.id, beta.id}));
    // Accepts a missing list as well as an empty one: creating a folder must not make a group.
    EXPECT_EQ(saved().pluginGroups.value_or(std::vector<PluginGroup>{}), std::vector<PluginGroup>{});

    EXPECT_EQ(store->notices().dropNotice(), "Ordner «Meine Vocal Plugins» angelegt");
    // The notice lasts between 2590 and 2600 ms: still there after the first step, gone after 10
    // ms more.
    advance(2590ms);
    EXPECT_TRUE(store->notices().dropNotice());
    advance(10ms);
    EXPECT_EQ(store->notices().dropNotice(), std::nullopt);
}

TEST_F(GroupEditorModel, AFolderNameTooLongForAFolderIsRefusedByTheStoreAndTheSheetStays) {
    openWith(standardLibrary());
    auto& e = editor(mono);
    // One above the 80 characters a folder name may have and well below the 120 of a group. The
    // folder button is enabled for it, so the refusal has to come from the store.
    const std::string name(81, 'n');
    e.setName(name);
    EXPECT_TRUE(e.canSaveGroup()) << "81 characters make a group";
    EXPECT_FALSE(e.createFolder());
    EXPECT_EQ(dismissed, 0);
    EXPECT_EQ(store->notices().problem(),
              (StoreProblem{"Ordnername ungültig", "Gib einen Namen mit höchstens 80 Zeichen ein."}));
    EXPECT_EQ(store->notices().dropNotice(), std::nullopt);
    EXPECT_EQ(e.name(), name);
    EXPECT_EQ(saved().folders.value_or(std::vector<PluginFolder>{}), std::vector<PluginFolder>{});
}

TEST_F(GroupEditorModel, ARefusedSaveKeepsEveryChoiceAndLeavesTheStoreProblemToSayWhy) {
    const StoreProblem locked{"Speichern gesperrt", "Stelle zuerst die vorhandene Bibliothek wieder her."};
    Library library = standardLibrary();
    library.pluginGroups = std::vector<PluginGroup>{PluginGroup("G1", "Comp and verb", {alpha.id, beta.id})};
    // Opened read-only, so both ways of saving have to fail.
    openWith(library, true);
    auto& e = editor(alpha);
    e.setName("Renamed");
    e.setTicked(gamma.id, true);

    EXPECT_FALSE(e.saveGroup());
    EXPECT_EQ(store->notices().problem(), locked);
    // Cleared so that the next check cannot pass on the problem left by the first attempt.
    store->notices().setProblem(std::nullopt);
    EXPECT_FALSE(e.createFolder());
    EXPECT_EQ(store->notices().problem(), locked);

    EXPECT_EQ(dismissed, 0);
    EXPECT_EQ(e.name(), "Renamed");
    EXPECT_EQ(e.groupID(), "G1");
    EXPECT_EQ(e.selected(), (IDs{alpha.id, beta.id, gamma.id}));
    // Looks at the library in memory: a failed write must not leave the edited group there.
    EXPECT_EQ(store->document().library().pluginGroups, library.pluginGroups)
        << "the previous library is back";
    EXPECT_EQ(store->notices().dropNotice(), std::nullopt);
}

TEST_F(GroupEditorModel, CancelClosesWithoutWriting) {
    openWith(standardLibrary());
    // Taken before the editor exists, so a change made by merely opening it would show as well.
    const std::string before = store->document().library().encoded();
    auto& e = editor(mono);
    e.setTicked(alpha.id, true);
    e.cancel();
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(store->document().library().encoded(), before);
}

TEST_F(GroupEditorModel, CandidatesHideInactiveAndSystemPluginsUnlessTicked) {
    openWith(standardLibrary());
    auto& e = editor(mono);
    EXPECT_EQ(names(e.results()),
              (Names{"Alpha Comp", "Beta Verb", "Celestial Mono", "Celestial Stereo", "Gamma Delay"}))
        << "every maker is offered in library order, the hidden plug-in and the system component are not";

    // A tick overrides the hiding, so a member of an existing group can still be seen and
    // unticked.
    e.setTicked(hidden.id, true);
    e.setTicked(system.id, true);
    // Upper and lower case do not matter to the order: AUNetSend follows Alpha Comp because l
    // comes before u. Compared byte by byte, the capital U would put it first.
    EXPECT_EQ(names(e.results()), (Names{"Alpha Comp", "AUNetSend", "Beta Verb", "Celestial Mono",
                                         "Celestial Stereo", "Gamma Delay", "Hidden Hall"}));
    e.setQuery("hall");
    // Long enough for the pause after typing to run out and the search to be applied.
    advance(160ms);
    EXPECT_EQ(names(e.results()), Names{"Hidden Hall"})
        << "a ticked hidden plug-in stays while the search matches";
    // The list reacts to the tick at once, without another pause. Celestial Mono is still ticked
    // but does not match, so the list is empty: a tick does not override the search.
    e.setTicked(hidden.id, false);
    EXPECT_EQ(names(e.results()), Names{});
}

TEST_F(GroupEditorModel, TheListFollowsTheSearchFieldAfterAPauseAndAnEmptyFieldAtOnce) {
    openWith(standardLibrary());
    auto& e = editor(mono);
    int rebuilt = 0;
    e.setOnSearchChange([&] { ++rebuilt; });

    // By the check at 150 ms, 250 ms have passed since "b" but only 150 since "be". A pause
    // counted from the first keystroke would already have ended. The single rebuild shows that "b"
    // was never applied.
    e.setQuery("b");
    advance(100ms);
    e.setQuery("be");
    advance(150ms);
    EXPECT_EQ(e.search(), "") << "each keystroke starts the pause again";
    EXPECT_EQ(e.results().size(), 5u);
    advance(10ms);
    EXPECT_EQ(e.search(), "be");
    EXPECT_EQ(names(e.results()), Names{"Beta Verb"});
    EXPECT_EQ(rebuilt, 1);

    e.setQuery("");
    EXPECT_EQ(e.search(), "");
    EXPECT_EQ(e.results().size(), 5u) << "an emptied field brings the whole list back at once";

    // The query is still waiting when the sheet disappears, and leaving has to drop it.
    e.setQuery("gamma");
    e.disappear();
    advance(1s);
    EXPECT_EQ(e.search(), "") << "a sheet that went away applies nothing";
}

TEST_F(GroupEditorModel, ADebounceOutlivingTheSheetTouchesNothing) {
    openWith(standardLibrary());
    auto& e = editor(mono);
    e.setQuery("alpha");
    // Destroys the editor while its search is still pending; the reference above must not be used
    // from here on.
    model.reset();
    advance(1s);
    SUCCEED() << "the sanitizers watch the late wake-up";
}

TEST_F(GroupEditorModel, TheCountLineCountsEveryTickedId) {
    openWith(standardLibrary());
    auto& e = editor(mono);
    struct Case {
        IDs ticked;
        std::string line;
    };
    // Ids missing from the library count too. One takes the singular, zero the plural.
    for (const Case& c : std::vector<Case>{{{}, "0 Plugins ausgewählt"},
                                           {{"gone"}, "1 Plugin ausgewählt"},
                                           {{mono.id, "gone", "lost"}, "3 Plugins ausgewählt"}}) {
        for (const auto& id : IDs(e.selected()))
            e.setTicked(id, false);
        for (const auto& id : c.ticked)
            e.setTicked(id, true);
        EXPECT_EQ(e.countLine().toStdString(), c.line);
    }
    // The ticks of the last case are still set: three ids, of which only one belongs to a plug-in
    // in the library.
    EXPECT_EQ(names(e.tickedPresent()), Names{"Celestial Mono"});
}

TEST_F(GroupEditorModel, TheWarningShowsForNamesThatAreNoVariantsOfOneProduct) {
    const Plugin tapeDeck = makePlugin("Tape Deck");
    const Plugin vintageTape = makePlugin("Vintage Tape");
    const Plugin audioBass = makePlugin("Audio Bass");
    const Plugin keysAudio = makePlugin("Keys Audio");
    openWith(libraryWith({mono, stereo, alpha, beta, tapeDeck, vintageTape, audioBass, keysAudio}));
    struct Case {
        IDs ticked;
        bool warns;
        const char* why;
    };
    // Two ticked ids are not enough for a warning; two plug-ins must be present. Tape Deck and
    // Vintage Tape start differently but share "Tape". The last pair shares only "Audio", which
    // does not count.
    const std::vector<Case> cases = {
        {{mono.id, stereo.id}, false, "same product, two channel layouts"},
        {{alpha.id}, false, "a single plug-in never warns"},
        {{alpha.id, "gone"}, false, "only the plug-ins present count"},
        {{alpha.id, beta.id}, true, "no common start and no shared word"},
        {{tapeDeck.id, vintageTape.id}, false, "a shared word"},
        {{audioBass.id, keysAudio.id}, true, "a stop word is no shared word"},
    };
    auto& e = editor(alpha);
    for (const auto& c : cases) {
        for (const auto& id : IDs(e.selected()))
            e.setTicked(id, false);
        for (const auto& id : c.ticked)
            e.setTicked(id, true);
        EXPECT_EQ(e.showsWarning(), c.warns) << c.why;
    }
}

TEST_F(GroupEditorModel, ACandidateLineNamesTheMakerAndTheFormats) {
    // The plug-in arrives with one installation, the AU in the expected line; the two added below
    // supply VST3 and AAX.
    Plugin plugin = makePlugin("Pro-Q 3", "FabFilter");
    plugin.installations.emplace_back("/Library/Audio/Plug-Ins/VST3/Pro-Q 3.vst3", PluginFormat::vst3, "3.0",
                                      "com.fabfilter.proq3", std::vector<std::string>{"arm64"});
    plugin.installations.emplace_back("/Library/Application Support/Avid/Audio/Plug-Ins/Pro-Q 3.aaxplugin",
                                      PluginFormat::aax, "3.0", "com.fabfilter.proq3.aax",
                                      std::vector<std::string>{"arm64"});
    // The line depends on the plug-in alone, so no store is opened.
    EXPECT_EQ(PluginGroupEditor::subtitle(plugin).toStdString(), "FabFilter · AU · VST3 · AAX");
}
