// The library window's queries over a real store: criteria from the state, the memo keys, the
// memo's limit, the scope and result filters, sorting, makers, categories and saved searches.

#include "LibraryWindowFixture.h"
#include "Orrelin/MainWindow/Content/DerivedResults.h"
#include "Orrelin/MainWindow/Search/SavedSearchActions.h"
#include "Orrelin/MainWindow/Sidebar/SidebarSelection.h"
#include "PluginCore/Classification/PluginChannels.h"
#include "PluginCore/Support/Text.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

// The separators are macros so that neighbouring literals join at compile time. Each stays a
// literal of its own because a hex escape takes in as many hex digits as follow: written in one
// piece, "\x1fdaw" would read the d and the a as part of the escape.
#define US "\x1f"
#define RS "\x1e"

namespace {

using Names = std::vector<std::string>;

class LibraryQueryTest : public LibraryWindowTest {};

} // namespace

// A search text and a category are set although there is nothing to find, so the filtering steps
// also run over empty input. The calls marked with an arrow must still return a list that can be
// dereferenced.
TEST_F(LibraryQueryTest, AnEmptyLibraryGivesEmptyListsEverywhere) {
    openWith(Library());
    state.filteredSearch = "comp";
    state.selectedCategories = {"Dynamik"};
    auto q = query();
    EXPECT_TRUE(q.visiblePlugins()->empty());
    EXPECT_TRUE(q.scoped()->empty());
    EXPECT_TRUE(q.filtered()->empty());
    EXPECT_TRUE(q.makers()->empty());
    EXPECT_TRUE(q.matchingMakers().empty());
    EXPECT_TRUE(q.categoriesInScope()->empty());
}

TEST_F(LibraryQueryTest, ListsAreMemoisedUnderTheirKeysUntilTheLibraryChanges) {
    openWith(library());
    auto q = query();
    const auto visible = q.visiblePlugins();
    Names stored;
    // The expectation is built from the library the store holds, not from the fixture's members,
    // so it follows the order after writing and loading.
    for (const auto& p : store->document().library().plugins)
        if (p != system && p != hidden && p != archived)
            stored.push_back(p.name);
    EXPECT_EQ(names(*visible), stored) << "stored order; no hidden, archived or system plug-in";
    // Maker order by default: Acme, Beta Audio, Zeta, and by name within a maker. The stored order
    // has Smooth Compressor before Brick Limiter, so the two lists can't be mistaken for each
    // other.
    EXPECT_EQ(names(*q.scoped()),
              (Names{"Brick Limiter", "Smooth Compressor", "Big Hall", "Clean Parametric EQ", "Tape Echo"}));
    EXPECT_EQ(*q.filtered(), *q.scoped());
    // Categories come in an order of their own. It is neither alphabetical nor the order of the
    // scoped plug-ins, which would begin with Dynamik.
    EXPECT_EQ(*q.categoriesInScope(), (Names{"EQ", "Dynamik", "Reverb", "Delay"}));
    // Called just for its memo entry; without it the key "makers:false" below would be absent and
    // the size would be four.
    q.makers();

    auto& memo = store->queries().derivedResults();
    const std::string scope = q.scopeKey();
    for (const auto& key :
         {std::string("visible:false"), "scoped:" + scope, "filtered:" + scope + RS + q.resultsScope(),
          std::string("makers:false"), "categories:" + scope})
        EXPECT_TRUE(memo.contains(key)) << key;
    EXPECT_EQ(memo.size(), 5u);
    // Compares the returned pointers, not the lists behind them: a list computed again with equal
    // contents would fail here.
    EXPECT_EQ(q.visiblePlugins(), visible) << "read again from the memo";

    Library changed = store->document().library();
    changed.plugins.push_back(pluginIn("New Chorus", "Acme", "Modulation"));
    // Setting a library empties the memo at once, before any query runs. The keys carry no library
    // version, so an entry left behind would answer for the new library under the same key; the
    // count of 6 is the five visible plug-ins plus the new one.
    store->document().setLibrary(changed);
    EXPECT_TRUE(memo.empty());
    EXPECT_EQ(q.visiblePlugins()->size(), 6u);
}

// The key has eleven fields with ten separators: search, section, maker, format, channels, engine,
// sort, system setting, the view's compatible formats, folder members and usage revision. An input
// that changes the scope but is missing here would let the memo return a list made for another
// state.
TEST_F(LibraryQueryTest, TheScopeKeyHoldsEveryInputOfTheScope) {
    Library l = library();
    l.folders = std::vector<PluginFolder>{PluginFolder("F1", "Mix", {"x", "y"})};
    openWith(l);
    // Only Pro Tools is installed, yet the section "daw:logic" yields "AU,Logic": a chosen DAW
    // supplies its own formats. The installed set counts further down, where "myDAWs" yields
    // "AAX".
    store->hosts().setInstalledDAWs({DAWTarget::proTools});

    state.section = "daw:logic";
    state.filteredSearch = "comp";
    state.manufacturer = "Acme";
    state.format = "AU";
    state.channels = PluginChannels::Filter::stereo;
    state.engine = ProToolsDSP::Filter::dsp;
    state.sort = "Name";
    EXPECT_EQ(query().scopeKey(), "comp" US "daw:logic" US "Acme" US "AU" US "stereo" US "dsp" US "Name" US
                                  "false" US "AU,Logic" US US);

    // Resets the window state alone. The system setting, the installed DAWs and the usage table
    // live in other objects and carry over, which is why the last key still says "true" after the
    // section changes.
    state = ContentViewState();
    state.section = "folder:F1";
    state.sort = "Verwendet";
    view.setShowSystem(true);
    PluginUsage used;
    used.insertCount = 2;
    // With one entry, two inserts and 100.9 seconds cut to 100, the last field becomes 1 + 2 + 100
    // = 103. It appears because "Verwendet" is an activity order.
    used.lastUsed = Date::fromSecondsSince1970(100.9);
    store->usageRecords().setUsage({{"x", used}});
    EXPECT_EQ(query().scopeKey(), US "folder:F1" US "Alle Hersteller" US "Alle Formate" US "all" US "all" US
                                     "Verwendet" US "true" US US "x,y" US "103");

    // Leaving the folder empties the members field, and leaving the activity order empties the
    // revision field, though the folder and the usage record still exist.
    state.section = "myDAWs";
    state.sort = "Bogus";
    EXPECT_EQ(query().scopeKey(), US "myDAWs" US "Alle Hersteller" US "Alle Formate" US "all" US "all" US
                                     "Bogus" US "true" US "AAX" US US)
        << "an unknown sort is the maker order, which is no activity order";
}

TEST_F(LibraryQueryTest, TheResultsKeyHoldsTheRawSelectionAndEveryFacet) {
    openWith(library());
    view.setGrouping("Kategorie");
    state.section = "maker:Acme";
    state.manufacturer = "Acme";
    // Entered out of order on purpose. Selections are joined with "+" in a fixed order, so the
    // same choice gives the same key however it was made: {"EQ", "Dynamik"} becomes "Dynamik+EQ".
    // Makers are sorted too and split by "|", with ":" before their categories.
    state.selectedCategories = {"EQ", "Dynamik"};
    state.selectedSubtypes = {PluginSubtype::parametric, PluginSubtype::compressor};
    state.format = "VST3";
    state.channels = PluginChannels::Filter::mono;
    state.engine = ProToolsDSP::Filter::native;
    state.filteredSearch = "x";
    state.makerCategories = {{"Zeta", {"Reverb", "Delay"}}, {"Acme", {"EQ"}}};
    EXPECT_EQ(query().resultsScope(),
              "maker:Acme" RS "Acme" RS "Dynamik+EQ" RS "Kompressor+Parametrisch" RS "VST3" RS "mono" RS
              "native" RS "x" RS "Kategorie" RS "Acme:EQ|Zeta:Delay+Reverb")
        << "maker categories stay in the key under any grouping";
    // The criteria drop the maker categories under the grouping "Kategorie" while the key above
    // keeps them. Two keys may therefore stand for equal results, which costs a computation but
    // can't return a wrong list.
    EXPECT_TRUE(query().criteria("x").manufacturerCategories.empty());

    state.section = "saved:S1";
    state.restoredScope = "daw:logic";
    // "saved:S1" has eight characters, so nine take in the separator and prove that the section
    // field ends there.
    EXPECT_EQ(query().resultsScope().substr(0, 9), "saved:S1" RS)
        << "the raw section, not the effective scope";
}

TEST(UsageRevision, ChangesWithEveryEntryInsertAndWholeSecondOfUse) {
    PluginUsage inserted;
    inserted.insertCount = 2;
    inserted.lastUsed = Date::fromSecondsSince1970(100.9);
    PluginUsage neverUsed;
    neverUsed.insertCount = 1;
    // The revision is the number of entries plus their inserts plus the whole seconds of their
    // last uses. Entry "a" alone gives 1 + 2 + 100 = 103, and two such entries 206. A missing last
    // use adds a large negative number instead of zero, so the result needs 64 bits and may be
    // below zero.
    struct Case {
        const char* why;
        std::map<std::string, PluginUsage> usage;
        std::int64_t revision;
    } cases[] = {
        {"empty", {}, 0},
        {"entry, inserts and truncated seconds", {{"a", inserted}}, 1 + 2 + 100},
        {"no last use counts from the distant past", {{"a", neverUsed}}, 1 + 1 - 62135596800},
        {"summed over the table", {{"a", inserted}, {"b", inserted}}, 2 * 103},
    };
    for (const auto& c : cases)
        EXPECT_EQ(usageRevision(c.usage), c.revision) << c.why;
}

TEST_F(LibraryQueryTest, TheMemoHolds49EntriesAndIsEmptiedWholeBeforeA50th) {
    openWith(Library());
    int computed = 0;
    // Returns the running count, so a stored value tells which computation made it: "k0" holds 1
    // and "k48" holds 49. A second computation would show both in the value and in the counter.
    auto make = [&] { return ++computed; };
    for (int i = 0; i < 49; ++i)
        derived<int>(*store, "k" + std::to_string(i), make);
    EXPECT_EQ(store->queries().derivedResults().size(), 49u);
    for (int i = 0; i < 49; ++i)
        EXPECT_EQ(*derived<int>(*store, "k" + std::to_string(i), make), i + 1);
    EXPECT_EQ(computed, 49) << "all 49 read back without computing";

    // The 50th key finds the memo full. The older entries go first and the new one is stored
    // afterwards, so the size drops from 49 to 1 rather than staying at the limit.
    EXPECT_EQ(*derived<int>(*store, "k49", make), 50);
    EXPECT_EQ(store->queries().derivedResults().size(), 1u);
    EXPECT_TRUE(store->queries().derivedResults().contains("k49"));

    EXPECT_EQ(*derived<std::string>(*store, "k49", [] { return std::string("text"); }), "text")
        << "a value of another type under the key is computed anew";
    // The second function would return "again"; getting "text" shows that the string was stored
    // under the key that held an int before.
    EXPECT_EQ(*derived<std::string>(*store, "k49", [] { return std::string("again"); }), "text");
}

TEST_F(LibraryQueryTest, CriteriaFollowTheSidebarSelection) {
    Library l = library();
    PluginSearchCriteria savedCriteria;
    savedCriteria.compatibleFormats = std::vector<PluginFormat>{PluginFormat::vst3};
    l.savedSearches = std::vector<SavedPluginSearch>{{"S1", "Mix", savedCriteria}};
    openWith(l);
    using F = PluginFormat;
    using Formats = std::optional<std::vector<PluginFormat>>;
    // One row is a sidebar state with the criteria it must give. The restored scope counts just
    // under a "saved:" section, where it stands in for the sidebar choice. Format names match by
    // exact spelling, so "format:vst3" selects nothing, and "myDAWs" with no DAW installed leaves
    // the formats absent rather than giving an empty list.
    struct Case {
        const char* section;
        const char* restoredScope;
        std::set<DAWTarget> installed;
        std::optional<DAWTarget> daw;
        Formats compatible;
        PluginSearchScope scope;
        std::optional<PluginFormat> sidebarFormat;
    } cases[] = {
        {"daw:proTools",
         "all",
         {DAWTarget::logic},
         DAWTarget::proTools,
         std::nullopt,
         PluginSearchScope::all,
         {}},
        {"myDAWs",
         "all",
         {DAWTarget::logic, DAWTarget::proTools},
         {},
         Formats({F::aax, F::au, F::logic}),
         PluginSearchScope::all,
         {}},
        {"myDAWs", "all", {}, {}, std::nullopt, PluginSearchScope::all, {}},
        {"format:VST3", "all", {}, {}, std::nullopt, PluginSearchScope::all, F::vst3},
        {"format:vst3", "all", {}, {}, std::nullopt, PluginSearchScope::all, {}},
        {"favorites", "all", {}, {}, std::nullopt, PluginSearchScope::favorites, {}},
        {"rosetta", "all", {}, {}, std::nullopt, PluginSearchScope::rosetta, {}},
        {"maker:Acme", "all", {}, {}, std::nullopt, PluginSearchScope::all, {}},
        {"cleanup", "all", {}, {}, std::nullopt, PluginSearchScope::all, {}},
        {"saved:S1", "missing", {}, {}, Formats({F::vst3}), PluginSearchScope::missing, {}},
        {"saved:S1", "daw:reaper", {}, DAWTarget::reaper, std::nullopt, PluginSearchScope::all, {}},
        {"saved:S1", "format:AAX", {}, {}, Formats({F::vst3}), PluginSearchScope::all, F::aax},
        {"saved:gone", "favorites", {}, {}, std::nullopt, PluginSearchScope::favorites, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.restoredScope);
        // Each row sets the installed DAWs, the section and the restored scope again, so nothing
        // from the row before can decide the result. With "saved:S1" the formats come from the
        // saved criteria, unless the restored scope names a DAW: "daw:reaper" leaves them absent.
        store->hosts().setInstalledDAWs(c.installed);
        state.section = c.section;
        state.restoredScope = c.restoredScope;
        const auto criteria = query().criteria("q");
        EXPECT_EQ(criteria.daw, c.daw);
        EXPECT_EQ(criteria.compatibleFormats, c.compatible);
        EXPECT_EQ(criteria.scope, c.scope);
        EXPECT_EQ(criteria.sidebarFormat, c.sidebarFormat);
        EXPECT_EQ(criteria.query, "q");
    }
    state.section = "daw:proTools";
    // The criteria for this section carry the DAW and no format list, as the first row shows. The
    // view's formats are derived separately, and here no DAW is installed any more after the last
    // row.
    EXPECT_EQ(query().compatibleViewFormats(), Formats({F::aax}))
        << "the DAW's formats still enter the scope key";
}

TEST_F(LibraryQueryTest, CriteriaTurnTheNoFilterChoicesIntoAbsentValues) {
    openWith(library());
    // The default state holds display texts such as "Alle Hersteller" and the filter value all.
    // They must become absent values, since a text passed on would be matched as if it were a
    // maker or a format.
    auto c = query().criteria("");
    EXPECT_FALSE(c.manufacturer);
    EXPECT_FALSE(c.format);
    EXPECT_FALSE(c.channels);
    EXPECT_FALSE(c.engine);
    EXPECT_FALSE(c.subtypes);
    EXPECT_FALSE(c.includeSystemComponents);

    state.manufacturer = "Acme";
    state.format = "CLAP";
    state.channels = PluginChannels::Filter::multichannel;
    state.engine = ProToolsDSP::Filter::dsp;
    state.selectedCategories = {"Reverb", "EQ"};
    // A sub-type counts while its category is selected. EQ is selected, so graphic and parametric
    // pass; Dynamik is not, so compressor is left out of the criteria but remains in the state.
    state.selectedSubtypes = {PluginSubtype::compressor, PluginSubtype::graphic, PluginSubtype::parametric};
    state.makerCategories = {{"Acme", {"Reverb", "EQ"}}};
    view.setShowSystem(true);
    // Maker categories reach the criteria under this grouping; under "Kategorie" they would be
    // dropped.
    view.setGrouping("Hersteller");
    c = query().criteria("");
    EXPECT_EQ(c.manufacturer, "Acme");
    EXPECT_FALSE(c.format) << "not a format";
    EXPECT_EQ(c.channels, "multichannel");
    EXPECT_EQ(c.engine, "dsp");
    EXPECT_EQ(c.categories, (Names{"EQ", "Reverb"}));
    EXPECT_EQ(c.subtypes, (Names{"Grafisch", "Parametrisch"})) << "Kompressor waits for Dynamik";
    EXPECT_EQ(c.manufacturerCategories, (std::map<std::string, Names>{{"Acme", {"EQ", "Reverb"}}}));
    EXPECT_TRUE(c.includeSystemComponents);
    state.format = "VST3";
    EXPECT_EQ(query().criteria("").format, PluginFormat::vst3);
}

TEST_F(LibraryQueryTest, ASubtypeNarrowsOnlyTheResultsAndOnlyWhileItsCategoryIsSelected) {
    openWith(library());
    // The rest of the test depends on the store deriving this sub-type for the plug-in, so it
    // stops here if that fails instead of reporting misleading lists later.
    ASSERT_EQ(store->queries().subtypes(compressor), std::vector<PluginSubtype>{PluginSubtype::compressor});
    state.selectedCategories = {"Dynamik"};
    const auto scoped = query().scoped();
    const auto categories = query().categoriesInScope();
    EXPECT_EQ(names(*query().filtered()), (Names{"Brick Limiter", "Smooth Compressor"}));

    state.selectedSubtypes = {PluginSubtype::compressor};
    EXPECT_EQ(names(*query().filtered()), (Names{"Smooth Compressor"}));
    // Pointer comparison again. Categories and sub-types are part of the results key but not of
    // the scope key, so choosing one leaves the scope and its category list untouched.
    EXPECT_EQ(query().scoped(), scoped) << "same memo entry";
    EXPECT_EQ(query().categoriesInScope(), categories);

    // Without a category the sub-type no longer filters and all five plug-ins return. The
    // selection itself stays in the state, so it takes effect again once Dynamik is chosen.
    state.selectedCategories.clear();
    EXPECT_FALSE(query().criteria("").subtypes);
    EXPECT_EQ(query().filtered()->size(), 5u);
    EXPECT_EQ(state.selectedSubtypes, std::set<PluginSubtype>{PluginSubtype::compressor});
}

TEST_F(LibraryQueryTest, SystemComponentsShowOnlyWithTheSettingAndHiddenOrArchivedNever) {
    openWith(library());
    auto contains = [](const PluginRefs& list, const Plugin& p) {
        return std::any_of(list.begin(), list.end(), [&](const Plugin* item) { return *item == p; });
    };
    // Apple's one plug-in in the fixture is the system component, so its maker group must appear
    // and vanish together with it.
    auto makerNamed = [&](const std::string& name) {
        const auto makers = query().makers();
        return std::any_of(makers->begin(), makers->end(), [&](const auto& g) { return g.name == name; });
    };
    for (bool show : {false, true}) {
        SCOPED_TRACE(show);
        view.setShowSystem(show);
        auto q = query();
        EXPECT_EQ(contains(*q.visiblePlugins(), system), show);
        EXPECT_EQ(contains(*q.scoped(), system), show);
        EXPECT_EQ(contains(*q.filtered(), system), show);
        EXPECT_EQ(makerNamed("Apple"), show);
        for (const auto* never : {&hidden, &archived}) {
            EXPECT_FALSE(contains(*q.visiblePlugins(), *never));
            EXPECT_FALSE(contains(*q.scoped(), *never));
        }
    }
    // Lists for both settings stay in the memo side by side. If the setting were missing from the
    // key, the second round would read the list made in the first.
    for (const char* key : {"visible:false", "visible:true", "makers:false", "makers:true"})
        EXPECT_TRUE(store->queries().derivedResults().contains(key)) << key;
}

TEST_F(LibraryQueryTest, AFolderKeepsOnlyItsPluginsAndAnEmptyOneNothing) {
    Library l = library();
    // The folder names its members in neither stored nor sorted order, with an unknown id and a
    // hidden plug-in among them. Membership narrows the visible plug-ins; it neither orders them
    // nor brings hidden ones back.
    l.folders =
        std::vector<PluginFolder>{PluginFolder("E", "Leer", {}),
                                  PluginFolder("F", "Mix", {echo.id, "unknown", compressor.id, hidden.id})};
    openWith(l);
    // The text matches Smooth Compressor, so an empty folder mistaken for "no restriction" would
    // show up as a result.
    state.filteredSearch = "Smooth";
    state.section = "folder:E";
    EXPECT_TRUE(query().scoped()->empty());
    EXPECT_TRUE(query().filtered()->empty());

    state.filteredSearch.clear();
    state.section = "folder:F";
    EXPECT_EQ(names(*query().scoped()), (Names{"Smooth Compressor", "Tape Echo"}));
    state.section = "folder:gone";
    EXPECT_EQ(query().scoped()->size(), 5u) << "a deleted folder leaves the scope alone";
}

TEST_F(LibraryQueryTest, TheScopeIsSortedByTheChosenOrderAndByMakerForAnyOtherText) {
    Library l = library();
    l.details[echo.id].favorite = true;
    l.details[hall.id].rating = 5;
    l.details[parametric.id].rating = 3;
    openWith(l);
    // Equal ranks fall back to the name: under "Bewertung" the ratings 5 and 3 lead and the three
    // unrated plug-ins follow by name. "hersteller" in lower case is no known order and gets the
    // maker order. "Kategorie" sorts the category names alphabetically, Delay first, unlike
    // categoriesInScope().
    struct Case {
        const char* sort;
        Names order;
    } cases[] = {
        {"Hersteller",
         {"Brick Limiter", "Smooth Compressor", "Big Hall", "Clean Parametric EQ", "Tape Echo"}},
        {"hersteller",
         {"Brick Limiter", "Smooth Compressor", "Big Hall", "Clean Parametric EQ", "Tape Echo"}},
        {"Name", {"Big Hall", "Brick Limiter", "Clean Parametric EQ", "Smooth Compressor", "Tape Echo"}},
        {"Favoriten", {"Tape Echo", "Big Hall", "Brick Limiter", "Clean Parametric EQ", "Smooth Compressor"}},
        {"Bewertung", {"Big Hall", "Clean Parametric EQ", "Brick Limiter", "Smooth Compressor", "Tape Echo"}},
        {"Kategorie", {"Tape Echo", "Brick Limiter", "Smooth Compressor", "Clean Parametric EQ", "Big Hall"}},
    };
    // Lives outside the loop so that keys cached for one order are still there when the next one
    // sorts.
    SortKeyCache keys;
    LibraryQuerySources withKeys;
    withKeys.sortKeys = &keys;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sort);
        state.sort = c.sort;
        EXPECT_EQ(names(*query().scoped()), c.order);
        EXPECT_EQ(names(*query().filtered()), c.order) << "the results keep the scope's order";
        // The scope key doesn't include the key cache, so without clearing the memo the next query
        // would return the list just sorted without it, and the cache would go untested.
        store->queries().derivedResults().clear();
        EXPECT_EQ(names(*LibraryQuery(state, view, *store, withKeys).scoped()), c.order)
            << "with the window's keys";
    }
}

TEST_F(LibraryQueryTest, UsageEntersTheListsOnlyUnderActivityOrders) {
    openWith(library());
    state.sort = "Hersteller";
    const std::string makerKey = query().scopeKey();
    state.sort = "Eingefügt";
    const auto before = query().scoped();

    // The key holds the usage revision under this order, so a use leads to a new key and a newly
    // sorted list. Nothing clears the memo by hand here.
    store->usageRecords().noteUse({echo.id}, true);
    EXPECT_EQ(query().scoped()->front()->name, "Tape Echo") << "a stale list would keep the old order";
    EXPECT_NE(query().scoped(), before);
    store->usageRecords().noteUse({limiter.id}, true);
    EXPECT_EQ(query().scoped()->front()->name, "Brick Limiter");

    state.sort = "Hersteller";
    // Two uses later the maker order has its earlier key, so recording a use doesn't make lists
    // recompute that don't depend on it.
    EXPECT_EQ(query().scopeKey(), makerKey);
}

TEST_F(LibraryQueryTest, MakersAreGroupedInFinderOrderAndFavouritesMatchFirst) {
    Library l = library();
    l.plugins.push_back(pluginIn("Mini Verb", "acme", "Reverb"));
    // Favourites are stored as maker keys, the same kind of key the groups are formed by, not as
    // display names.
    l.favoriteManufacturers = std::vector<std::string>{ManufacturerCatalog::key("Zeta", {})};
    openWith(l);
    const auto makers = query().makers();
    Names groupNames;
    for (const auto& g : *makers)
        groupNames.push_back(g.name);
    // Stops the test before the groups are read by index below. Apple is absent because system
    // components are off by default.
    ASSERT_EQ(groupNames.size(), 3u) << "one group per maker key: Acme and acme together";
    EXPECT_EQ(names((*makers)[0].plugins), (Names{"Brick Limiter", "Mini Verb", "Smooth Compressor"}));
    EXPECT_TRUE(std::is_sorted(groupNames.begin(), groupNames.end(),
                               [](const auto& a, const auto& b) { return text::finderLess(a, b); }));

    auto matching = [&](const std::string& search) {
        state.manufacturerSearch = search;
        Names out;
        for (const auto& g : query().matchingMakers())
            out.push_back(g.name);
        return out;
    };
    // Zeta is last in Finder order, index 2, and moves to the front as a favourite; the other two
    // keep their order, giving 2, 0, 1. The search for "zet" then shows that case doesn't matter.
    EXPECT_EQ(matching(""), (Names{groupNames[2], groupNames[0], groupNames[1]})) << "Zeta is a favourite";
    EXPECT_EQ(matching("zet"), (Names{groupNames[2]}));
    EXPECT_EQ(matching("nobody"), Names{});
    state.section = "folder:gone";
    state.filteredSearch = "Hall";
    EXPECT_EQ(query().makers()->size(), 3u) << "the maker list does not follow the scope or filters";
}

TEST_F(LibraryQueryTest, ApplyingASavedSearchLoadsItsCriteriaAndPersistedSettings) {
    Library l = library();
    // The criteria ask for a DAW and for the favourites scope together, and include a sub-type
    // name that doesn't exist. Both show what is lost on the way through the state: one scope
    // string can hold one choice, and the DAW wins; "Unbekannt" is dropped.
    PluginSearchCriteria c("warm", std::string("Acme"), {"Dynamik", "EQ"}, PluginFormat::vst3, std::nullopt,
                           DAWTarget::logic, std::nullopt, PluginSearchScope::favorites, true,
                           {{"Acme", {"EQ", "Dynamik"}}}, {"Kompressor", "Unbekannt"},
                           PluginChannels::Filter::stereo, "native");
    l.savedSearches = std::vector<SavedPluginSearch>{{"S1", "Warm", c}};
    openWith(l);
    // Applying a search doesn't choose the section, so it is set first. Without a "saved:" section
    // the restored scope would be ignored and the DAW wouldn't be selected.
    state.section = "saved:S1";
    state.columnVisibility = SplitColumnVisibility::detailOnly;
    applySearch(state, view, l.savedSearches->front());

    EXPECT_EQ(state.section, "saved:S1");
    EXPECT_EQ(state.restoredScope, "daw:logic");
    EXPECT_EQ(sidebar::selectedDAW(state), DAWTarget::logic);
    EXPECT_EQ(state.search, "warm");
    EXPECT_EQ(state.filteredSearch, "warm");
    EXPECT_EQ(state.manufacturer, "Acme");
    EXPECT_EQ(state.selectedCategories, (std::set<std::string>{"Dynamik", "EQ"}));
    EXPECT_EQ(state.format, "VST3");
    EXPECT_EQ(state.channels, PluginChannels::Filter::stereo);
    EXPECT_EQ(state.engine, ProToolsDSP::Filter::native);
    EXPECT_EQ(state.selectedSubtypes, std::set<PluginSubtype>{PluginSubtype::compressor});
    EXPECT_EQ(state.makerCategories,
              (std::map<std::string, std::set<std::string>>{{"Acme", {"Dynamik", "EQ"}}}));
    EXPECT_EQ(state.columnVisibility, SplitColumnVisibility::all);
    EXPECT_TRUE(view.showSystem());
    // The grouping has to change along with the maker categories, because the criteria leave them
    // out under another grouping and the comparison below would fail.
    EXPECT_EQ(view.grouping(), "Hersteller");
    PluginSearchCriteria known = c;
    known.subtypes = Names{"Kompressor"};
    known.scope = PluginSearchScope::all; // the one scope string holds the DAW, not also the favourites
    EXPECT_EQ(query().criteria(state.filteredSearch), known) << "the state gives back the saved criteria";
}

TEST_F(LibraryQueryTest, ApplyingFillsTheNoFilterChoicesAndLeavesTheGroupingWithoutMakerCategories) {
    openWith(library());
    view.setGrouping("Kategorie");
    view.setShowSystem(true);
    // The order of precedence for the restored scope: a sidebar format goes before the scope, so
    // VST3 with favourites gives "format:VST3". Without a format the scope's own name is used,
    // down to "all".
    struct Case {
        std::optional<PluginFormat> sidebarFormat;
        PluginSearchScope scope;
        const char* restoredScope;
    } cases[] = {{PluginFormat::vst3, PluginSearchScope::favorites, "format:VST3"},
                 {std::nullopt, PluginSearchScope::rosetta, "rosetta"},
                 {std::nullopt, PluginSearchScope::all, "all"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.restoredScope);
        // Filled again in each round, so each one sees applySearch() empty them and not merely
        // find them empty.
        state.makerCategories = {{"Acme", {"EQ"}}};
        state.selectedSubtypes = {PluginSubtype::gate};
        PluginSearchCriteria c;
        c.sidebarFormat = k.sidebarFormat;
        c.scope = k.scope;
        // Neither text is a known filter value, so both fall back to all instead of failing.
        c.channels = "surround";
        c.engine = "hybrid";
        applySearch(state, view, {"S", "S", c});
        EXPECT_EQ(state.restoredScope, k.restoredScope);
        EXPECT_EQ(state.manufacturer, "Alle Hersteller");
        EXPECT_EQ(state.format, "Alle Formate");
        EXPECT_EQ(state.channels, PluginChannels::Filter::all);
        EXPECT_EQ(state.engine, ProToolsDSP::Filter::all);
        EXPECT_TRUE(state.selectedSubtypes.empty());
        EXPECT_TRUE(state.makerCategories.empty());
        EXPECT_EQ(view.grouping(), "Kategorie");
        EXPECT_FALSE(view.showSystem());
    }
}

TEST_F(LibraryQueryTest, SavingTheCurrentSearchProposesTheTypedTextUnderAFreshId) {
    Library l = library();
    l.savedSearches = std::vector<SavedPluginSearch>{{"S1", "Mix", {}}};
    openWith(l);
    // The typed text and the one the lists filter by differ on purpose: the saved criteria must
    // take the former, even when the filter hasn't caught up.
    state.search = "typed";
    state.filteredSearch = "typ";
    state.manufacturer = "Acme";
    saveCurrentSearch(state, query());
    ASSERT_TRUE(state.searchEditor);
    EXPECT_EQ(state.searchEditor->name, "");
    EXPECT_EQ(state.searchEditor->criteria.query, "typed");
    EXPECT_EQ(state.searchEditor->criteria.manufacturer, "Acme");
    const std::string firstID = state.searchEditor->id;
    EXPECT_TRUE(Uuid::parse(firstID));

    // Under a saved search its name is proposed, where it was empty before. Each call still makes
    // a new id, so a second call doesn't reuse the first editor's.
    state.section = "saved:S1";
    saveCurrentSearch(state, query());
    EXPECT_EQ(state.searchEditor->name, "Mix");
    EXPECT_NE(state.searchEditor->id, firstID);
}

TEST_F(LibraryQueryTest, VisibilityMatchesAndNameOrderFollowEveryChangeOfTheLibrary) {
    openWith(library());
    state.sort = "Name";
    state.selectedCategories = {"Dynamik"};
    // Both lists are read before the first change, so they are in the memo and a missed
    // invalidation would return them again below.
    EXPECT_EQ(names(*query().scoped()),
              (Names{"Big Hall", "Brick Limiter", "Clean Parametric EQ", "Smooth Compressor", "Tape Echo"}));
    EXPECT_EQ(names(*query().filtered()), (Names{"Brick Limiter", "Smooth Compressor"}));

    // Hidden by hand, then with the maker: each a new library value.
    store->organisation().setVisibility(LibraryVisibility::hidden, std::vector<Plugin>{compressor});
    EXPECT_EQ(names(*query().scoped()),
              (Names{"Big Hall", "Brick Limiter", "Clean Parametric EQ", "Tape Echo"}));
    EXPECT_EQ(names(*query().filtered()), (Names{"Brick Limiter"}));
    // Hiding by maker takes Big Hall and Clean Parametric EQ at once, while the compressor stays
    // hidden from the step before.
    store->organisation().setVisibility(LibraryVisibility::hidden, "Beta Audio");
    EXPECT_EQ(names(*query().scoped()), (Names{"Brick Limiter", "Tape Echo"}));

    // A renamed and an added plug-in sort by their new names; the flags cover the longer list.
    Library changed = store->document().library();
    // The rename changes the name but not the id, so sort keys remembered by id would still place
    // the plug-in under "Brick". The added plug-in is last in the library and must come first in
    // the list.
    for (auto& p : changed.plugins)
        if (p.name == "Brick Limiter")
            p.name = "Amp Limiter";
    changed.plugins.push_back(pluginIn("Aardvark Gate", "Zeta", "Dynamik"));
    store->document().setLibrary(changed);
    EXPECT_EQ(names(*query().scoped()), (Names{"Aardvark Gate", "Amp Limiter", "Tape Echo"}));
    EXPECT_EQ(names(*query().filtered()), (Names{"Aardvark Gate", "Amp Limiter"}));
}
