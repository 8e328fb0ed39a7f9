/*
 * Folds entries that a scan found for one product into a single library entry and checks what
 * survives: id, name, installations, categories and the references held by purchases and groups.
 * The first tests state exact results for consolidate and replacingInventory. The later ones run
 * the same library along two routes, such as several threads against one or the stored short way
 * against the general merge, and require equal outcomes. Expected ids have to be taken before
 * consolidating, because the call rewrites the library in place. The thread test also changes a
 * process-wide chunk limit and restores it.
 */
#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/Support/ParallelChunks.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace qel;

namespace {

using Strings = std::vector<std::string>;

// Version, bundle id and architecture are fixed, so two of these are equal exactly when path,
// format and processor id agree. Tests on repeated installations depend on that.
Installation installation(std::string path, PluginFormat format,
                          std::optional<std::string> processorCID = std::nullopt) {
    return Installation(std::move(path), format, "1.0", "com.example.plugin", {"arm64"}, std::nullopt,
                        std::move(processorCID));
}

// The id is taken from the name as written, before the moves. "Pro-Q 3 (AU)" and "Pro-Q 3_AAX"
// therefore start out with ids of their own although they are one product.
Plugin plugin(std::string name, std::string manufacturer, std::vector<Installation> installations = {}) {
    Plugin p;
    p.id = Plugin::identity(name, manufacturer);
    p.name = std::move(name);
    p.manufacturer = std::move(manufacturer);
    p.installations = std::move(installations);
    return p;
}

// The three scan entries of one product, each in its own format.
std::vector<Plugin> proQ3Entries() {
    // Each name is decorated differently: a maker prefix, " (AU)" and "_AAX". Without these the
    // three read "Pro-Q 3", which is the name a merge leaves.
    return {plugin("FabFilter Pro-Q 3", "FabFilter",
                   {installation("/VST3/FabFilter Pro-Q 3.vst3", PluginFormat::vst3)}),
            plugin("Pro-Q 3 (AU)", "FabFilter",
                   {installation("/Components/FabFilter Pro-Q 3.component", PluginFormat::au)}),
            plugin("Pro-Q 3_AAX", "FabFilter",
                   {installation("/AAX/FabFilter Pro-Q 3.aaxplugin", PluginFormat::aax)})};
}

Strings namesOf(const std::vector<Plugin>& plugins) {
    Strings out;
    for (const auto& p : plugins)
        out.push_back(p.name);
    return out;
}

Strings pathsOf(const Plugin& p) {
    Strings out;
    for (const auto& i : p.installations)
        out.push_back(i.path);
    return out;
}

// The id expected to survive when no entry has details. The list must not be empty, since the
// result of min_element is dereferenced at once.
std::string smallest(const std::vector<Plugin>& plugins) {
    return std::min_element(plugins.begin(), plugins.end(),
                            [](const Plugin& a, const Plugin& b) { return a.id < b.id; })
        ->id;
}

PluginDetails noted(std::string notes) {
    PluginDetails d;
    d.notes = std::move(notes);
    return d;
}

} // namespace

TEST(PluginGroupingMerge, ConsolidateFoldsOneProductAndRewritesReferences) {
    Library library;
    library.plugins = proQ3Entries();
    library.plugins.push_back(plugin("Saturn 2", "FabFilter"));
    // A second set with the same ids, kept aside because the library's own entries are folded by
    // the call.
    const auto entries = proQ3Entries();
    const std::string survivor = smallest(entries);
    const std::string saturn = library.plugins.back().id;
    // Names all three entries and Saturn, so four ids must shrink to two. The group below names
    // two of the three and must shrink to one, whichever of them survives.
    library.purchases.emplace_back("Bundle", Money(Decimal(99), "CHF"), Date{},
                                   Strings{entries[0].id, entries[1].id, entries[2].id, saturn});
    library.pluginGroups = std::vector<PluginGroup>{PluginGroup("g", "EQs", {entries[1].id, entries[2].id})};
    library.folders = std::vector<PluginFolder>{PluginFolder("f", "Mix", {entries[2].id})};
    const auto foldersBefore = library.folders;

    PluginGrouping::consolidate(library, {});

    ASSERT_EQ(namesOf(library.plugins), (Strings{"Pro-Q 3", "Saturn 2"}));
    const Plugin& proQ = library.plugins[0];
    EXPECT_EQ(proQ.id, survivor);
    EXPECT_EQ(proQ.manufacturer, "FabFilter");
    // Installations of the members are joined and sorted by path: "/AAX" before "/Components"
    // before "/VST3", whatever order the entries had.
    EXPECT_EQ(pathsOf(proQ),
              (Strings{"/AAX/FabFilter Pro-Q 3.aaxplugin", "/Components/FabFilter Pro-Q 3.component",
                       "/VST3/FabFilter Pro-Q 3.vst3"}));
    EXPECT_EQ(proQ.categories, Strings{}); // always present after a merge

    // Rewritten ids come out sorted and without repeats, so the expectation is sorted too; which
    // of the two is smaller depends on the ids.
    Strings expected{survivor, saturn};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(library.purchases[0].productIDs, expected);
    EXPECT_EQ((*library.pluginGroups)[0].pluginIDs, Strings{survivor});
    EXPECT_EQ(library.folders, foldersBefore); // folders keep their ids
}

TEST(PluginGroupingMerge, EntriesThatMustStayApart) {
    { // different details
        Library library;
        library.plugins = proQ3Entries();
        // The AAX entry has no details and conflicts with neither, yet it is not folded into one
        // of them: a conflict keeps the whole set apart, and the names stay undecorated by no one.
        library.details[library.plugins[0].id] = noted("a");
        library.details[library.plugins[1].id] = noted("b");
        PluginGrouping::consolidate(library, {});
        EXPECT_EQ(namesOf(library.plugins), (Strings{"FabFilter Pro-Q 3", "Pro-Q 3 (AU)", "Pro-Q 3_AAX"}));
    }
    { // equal details records do not stand in the way; the entry with details survives
        Library library;
        library.plugins = proQ3Entries();
        library.details[library.plugins[0].id] = noted("same");
        library.details[library.plugins[2].id] = noted("same");
        // The survivor is the smaller id among the two entries that have details. The AU entry
        // cannot win, even if its id is the smallest of the three.
        const std::string withDetails = std::min(library.plugins[0].id, library.plugins[2].id);
        PluginGrouping::consolidate(library, {});
        ASSERT_EQ(namesOf(library.plugins), Strings{"Pro-Q 3"});
        EXPECT_EQ(library.plugins[0].id, withDetails);
    }
    { // one visible and one hidden (by the maker's exact spelling), with no details at all
        Library library;
        // The visibility map is keyed by the exact spelling, so only the second entry is hidden
        // although the makers differ in just one letter's case.
        library.plugins = {plugin("Pro-Q 3", "FabFilter"), plugin("Pro-Q 3 (AU)", "Fabfilter")};
        library.manufacturerVisibility =
            std::map<std::string, LibraryVisibility>{{"Fabfilter", LibraryVisibility::hidden}};
        PluginGrouping::consolidate(library, {});
        EXPECT_EQ(library.plugins.size(), 2u);
    }
    { // one VST3 shell bundle reporting two processors
        Library library;
        // Both entries point to one path, but their processor ids differ, so they are two plug-ins
        // in one bundle and not two formats of one product.
        library.plugins = {
            plugin("Shell Comp", "Acme", {installation("/VST3/Shell.vst3", PluginFormat::vst3, "AAAA")}),
            plugin("Shell Comp (AU)", "Acme",
                   {installation("/VST3/Shell.vst3", PluginFormat::vst3, "BBBB")})};
        PluginGrouping::consolidate(library, {});
        EXPECT_EQ(namesOf(library.plugins), (Strings{"Shell Comp", "Shell Comp (AU)"}));
    }
    { // the same processor written in two letter cases is one
        Library library;
        library.plugins = {
            plugin("Shell Comp", "Acme", {installation("/VST3/Shell.vst3", PluginFormat::vst3, "abcd")}),
            plugin("Shell Comp (AU)", "Acme",
                   {installation("/VST3/Shell.vst3", PluginFormat::vst3, "ABCD")})};
        PluginGrouping::consolidate(library, {});
        EXPECT_EQ(namesOf(library.plugins), Strings{"Shell Comp"});
        EXPECT_EQ(library.plugins[0].installations.size(), 2u); // they differ in their class id text
    }
}

TEST(PluginGroupingMerge, PreservedIDsKeepStoredEntriesApartButNotLoneOnes) {
    Library library;
    library.plugins = proQ3Entries();
    // No other entry shares this product. Being preserved protects its id, not its name: the maker
    // prefix and "(AU)" are still removed.
    Plugin lone = plugin("Acme Verb (AU)", "Acme");
    // Cleaning drops the unknown value and the repeat and puts the rest in order: four values
    // become "EQ", "Reverb".
    lone.categories = Strings{"Reverb", "Unbekannt", "EQ", "Reverb"};
    library.plugins.push_back(lone);
    std::unordered_set<std::string> loaded;
    for (const auto& p : library.plugins)
        loaded.insert(p.id);

    PluginGrouping::consolidate(library, loaded);
    EXPECT_EQ(namesOf(library.plugins),
              (Strings{"FabFilter Pro-Q 3", "Pro-Q 3 (AU)", "Pro-Q 3_AAX", "Verb"}));
    EXPECT_EQ(library.plugins[3].categories, (Strings{"EQ", "Reverb"}));

    // One preserved entry does not stop a merge.
    Library scanned;
    scanned.plugins = proQ3Entries();
    // Entries stay apart when several of them are preserved, as above. With one preserved id out
    // of three there is nothing to keep separate, and the other two fold in.
    PluginGrouping::consolidate(scanned, {scanned.plugins[1].id});
    EXPECT_EQ(namesOf(scanned.plugins), Strings{"Pro-Q 3"});

    // A lone entry whose own installations are a shell bundle stays as it is.
    Library shell;
    // One path with processors A and B inside a single entry. The entry is not tidied like an
    // ordinary lone one, so even its name keeps the prefix and the "(AU)".
    shell.plugins = {plugin("Acme Shell (AU)", "Acme",
                            {installation("/VST3/S.vst3", PluginFormat::vst3, "A"),
                             installation("/VST3/S.vst3", PluginFormat::vst3, "B")})};
    PluginGrouping::consolidate(shell, {});
    EXPECT_EQ(namesOf(shell.plugins), Strings{"Acme Shell (AU)"});
}

TEST(PluginGroupingMerge, MergedFieldsComeFromTheMembersInOrder) {
    // Runs one merge and returns the product left over. The size check is an EXPECT because ASSERT
    // macros need a function that returns void.
    auto merge = [](std::vector<Plugin> plugins) {
        Library library;
        library.plugins = std::move(plugins);
        PluginGrouping::consolidate(library, {});
        EXPECT_EQ(library.plugins.size(), 1u);
        return library.plugins.front();
    };
    auto entries = proQ3Entries();
    // Sorting by id makes the index equal to the member order, so the values set below can tell
    // "first member" from "later member".
    std::sort(entries.begin(), entries.end(), [](const Plugin& a, const Plugin& b) { return a.id < b.id; });
    // Member order is plain id order here (no details); the survivor is entries[0].
    entries[0].category = "Effekt";
    // "Effekt" on the first member is too general to win. "EQ" is the first specific value in
    // member order and beats the later "Dynamik".
    entries[1].category = "EQ";
    entries[2].category = "Dynamik";
    // The first member has no website, so the second member's is taken and the third's ignored.
    // includedIn is set on the last member alone and still gets through.
    entries[1].manufacturerWebsite = "https://www.fabfilter.com/";
    entries[2].manufacturerWebsite = "https://other.example.com/";
    entries[2].includedIn = "Total Bundle";
    // Categories are joined from the members instead of chosen: one value here and two on the last
    // member give three, in a fixed order.
    entries[0].categories = Strings{"Sonstiges"};
    entries[2].categories = Strings{"EQ", "Effekt"};
    Plugin merged = merge(entries);
    EXPECT_EQ(merged.category, "EQ");
    EXPECT_EQ(merged.manufacturerWebsite, "https://www.fabfilter.com/");
    EXPECT_EQ(merged.includedIn, "Total Bundle");
    EXPECT_EQ(merged.categories, (Strings{"EQ", "Effekt", "Sonstiges"}));

    // With no specific category anywhere the survivor's own value stays.
    entries[0].category = "Effekt";
    entries[1].category = "MIDI";
    entries[2].category = "Sonstiges";
    EXPECT_EQ(merge(entries).category, "Effekt");
    // The survivor now has none, and neither "MIDI" nor "Sonstiges" is borrowed from the other
    // members: the fallback is the survivor's value, not the first one present.
    entries[0].category.reset();
    EXPECT_EQ(merge(entries).category, std::nullopt);
}

TEST(PluginGroupingMerge, EqualIDsFoldFirst) {
    Library library;
    Plugin a =
        plugin("Verb", "Acme",
               {installation("/b.vst3", PluginFormat::vst3), installation("/a.component", PluginFormat::au)});
    // The copy keeps the id of a although its name changes next, which makes it a repeat of the
    // same entry and not a second product.
    Plugin b = a;
    b.name = "Verb (other name)";
    b.includedIn = "Suite";
    // One installation is shared with a and one is new, so two and two become three.
    b.installations = {installation("/a.component", PluginFormat::au),
                       installation("/c.aaxplugin", PluginFormat::aax)};
    library.plugins = {a, b};
    // Preserving the id does not keep the repeats apart. The first entry supplies the name, and
    // the later one fills in the missing includedIn.
    PluginGrouping::consolidate(library, {a.id});
    ASSERT_EQ(library.plugins.size(), 1u);
    EXPECT_EQ(library.plugins[0].name, "Verb");
    EXPECT_EQ(library.plugins[0].includedIn, "Suite");
    EXPECT_EQ(pathsOf(library.plugins[0]), (Strings{"/a.component", "/b.vst3", "/c.aaxplugin"}));

    // A lone entry loses its own repeats too, and two installations of one path stay in order.
    Installation vst3 = installation("/z", PluginFormat::vst3);
    Installation au = installation("/z", PluginFormat::au);
    Library solo;
    // Five installations become three. "/a" sorts to the front; the two on "/z" differ in format,
    // so both stay, in the order in which they first appeared.
    solo.plugins = {plugin("Solo", "Acme", {vst3, installation("/a", PluginFormat::vst3), au, vst3, au})};
    PluginGrouping::consolidate(solo, {});
    ASSERT_EQ(solo.plugins.size(), 1u);
    EXPECT_EQ(solo.plugins[0].installations,
              (std::vector<Installation>{installation("/a", PluginFormat::vst3), vst3, au}));
}

TEST(PluginGroupingMerge, ResultIsInFinderOrderWithEqualNamesByID) {
    Library library;
    // Three entries named alike that must stay apart (their details differ).
    for (const char* maker : {"Maker C", "Maker A", "Maker B"}) {
        library.plugins.push_back(plugin("Comp", maker));
        library.details[library.plugins.back().id] = noted(maker);
    }
    // "Comp 9" must come before "comp 10", which a plain text comparison would reverse, and
    // "Äqualizer" sorts under A, not after Z.
    library.plugins.push_back(plugin("comp 10", "Z"));
    library.plugins.push_back(plugin("Comp 9", "Z"));
    library.plugins.push_back(plugin("Äqualizer", "Z"));
    Strings sameName;
    // The three Comp entries were added by makers C, A, B. Their names tie, so the result must
    // follow their ids and not this order.
    for (int i = 0; i < 3; ++i)
        sameName.push_back(library.plugins[static_cast<std::size_t>(i)].id);
    std::sort(sameName.begin(), sameName.end());

    PluginGrouping::consolidate(library, {});
    EXPECT_EQ(namesOf(library.plugins), (Strings{"Äqualizer", "Comp", "Comp", "Comp", "Comp 9", "comp 10"}));
    EXPECT_EQ((Strings{library.plugins[1].id, library.plugins[2].id, library.plugins[3].id}), sameName);
}

TEST(PluginGroupingMerge, ReplacingInventoryKeepsTheOldIDOfAReturningProduct) {
    // The library knows the product with details, and once more as an AAX entry no longer installed.
    Library library;
    Plugin old = plugin("FabFilter Pro-Q 3", "FabFilter",
                        {installation("/VST3/FabFilter Pro-Q 3.vst3", PluginFormat::vst3)});
    Plugin gone = plugin("Pro-Q 3_AAX", "FabFilter",
                         {installation("/AAX/FabFilter Pro-Q 3.aaxplugin", PluginFormat::aax)});
    Plugin saturn =
        plugin("Saturn 2", "FabFilter", {installation("/VST3/Saturn 2.vst3", PluginFormat::vst3)});
    library.plugins = {old, gone, saturn};
    library.details[old.id] = noted("mine");
    library.purchases.emplace_back("Pro-Q", Money(Decimal(169), "EUR"), Date{}, Strings{old.id, gone.id});
    library.pluginGroups = std::vector<PluginGroup>{PluginGroup("g", "EQ", {gone.id, saturn.id})};
    // A full snapshot of the library, to show later that replacingInventory leaves its argument
    // alone.
    const std::string before = library.encoded();

    // The same bundle path as the stored entry but a name without the maker, hence a new id. The
    // result must go back to the old id, or the details and purchases would lose their product.
    Plugin returning =
        plugin("Pro-Q 3", "FabFilter", {installation("/VST3/FabFilter Pro-Q 3.vst3", PluginFormat::vst3)});
    Plugin au = plugin("Pro-Q 3 (AU)", "FabFilter",
                       {installation("/Components/FabFilter Pro-Q 3.component", PluginFormat::au)});
    Plugin fresh =
        plugin("Timeless 3", "FabFilter", {installation("/VST3/Timeless 3.vst3", PluginFormat::vst3)});
    // The AAX entry is not in the scan, so it vanishes from the result; its id must still lead to
    // the surviving product.
    auto result = PluginGrouping::replacingInventory({returning, au, fresh, saturn}, library);

    EXPECT_EQ(library.encoded(), before); // not changed
    ASSERT_EQ(namesOf(result.plugins), (Strings{"Pro-Q 3", "Saturn 2", "Timeless 3"}));
    EXPECT_EQ(result.plugins[0].id, old.id);
    EXPECT_EQ(pathsOf(result.plugins[0]),
              (Strings{"/Components/FabFilter Pro-Q 3.component", "/VST3/FabFilter Pro-Q 3.vst3"}));
    // Four aliases: the two stored Pro-Q ids both lead to old, while Timeless and Saturn lead to
    // themselves.
    const std::unordered_map<std::string, std::string> expected{
        {old.id, old.id}, {gone.id, old.id}, {fresh.id, fresh.id}, {saturn.id, saturn.id}};
    EXPECT_EQ(result.aliases, expected); // the scan's own new ids were replaced and are nowhere

    // What the store does with the map: its references name the survivor, once.
    Library after = library;
    after.plugins = result.plugins;
    // at() throws for an id without an alias, so a gap in the map would fail the test here. The
    // purchase now names old.id twice, and the consolidation below reduces that to one.
    for (auto& purchase : after.purchases)
        for (auto& id : purchase.productIDs)
            id = result.aliases.at(id);
    for (auto& group : *after.pluginGroups)
        for (auto& id : group.pluginIDs)
            id = result.aliases.at(id);
    PluginGrouping::consolidate(after, {});
    EXPECT_EQ(after.purchases[0].productIDs, Strings{old.id});
    Strings groupIDs{old.id, saturn.id};
    std::sort(groupIDs.begin(), groupIDs.end());
    EXPECT_EQ((*after.pluginGroups)[0].pluginIDs, groupIDs);
}

TEST(PluginGroupingMerge, ReplacingInventoryChoosesAmongCandidates) {
    // Two stored entries of one product that stayed apart.
    Plugin first = plugin("Verb", "Acme", {installation("/VST3/Verb.vst3", PluginFormat::vst3)});
    Plugin second =
        plugin("Acme Verb", "Acme", {installation("/Components/Verb.component", PluginFormat::au)});
    // Takes the library by value and returns just the resulting entries, so the cases below can
    // share `both`.
    auto scanWith = [&](Library library, Plugin scanned) {
        auto result = PluginGrouping::replacingInventory({scanned}, library);
        return result.plugins;
    };
    Library both;
    both.plugins = {first, second};

    // Without details the shared bundle path decides.
    Plugin renamed =
        plugin("Verb (AU)", "Acme", {installation("/Components/Verb.component", PluginFormat::au)});
    // The names fit both stored entries. The component path belongs to the second, so its id is
    // taken over.
    auto plugins = scanWith(both, renamed);
    ASSERT_EQ(plugins.size(), 1u);
    EXPECT_EQ(plugins[0].id, second.id);

    // The one with details wins over the path.
    Library detailed = both;
    // The path still points to the second entry, but details belong to an id, so the first one
    // wins and its notes stay attached.
    detailed.details[first.id] = noted("x");
    plugins = scanWith(detailed, renamed);
    ASSERT_EQ(plugins.size(), 1u);
    EXPECT_EQ(plugins[0].id, first.id);

    // Nothing decides: the scanned entry keeps its own id.
    Plugin elsewhere = plugin("Verb (AU)", "Acme", {installation("/Other/Verb.component", PluginFormat::au)});
    plugins = scanWith(both, elsewhere);
    ASSERT_EQ(plugins.size(), 1u);
    EXPECT_EQ(plugins[0].id, elsewhere.id);

    // A known id without installations goes through the search as well.
    Library one;
    one.plugins = {first};
    // A stored entry with a made-up id and no installations. Scanned again it does not simply keep
    // that id: the search finds `first`, which has details.
    Plugin empty = plugin("Acme Verb", "Acme");
    empty.id = first.id + "-x";
    one.plugins.push_back(empty);
    one.details[first.id] = noted("a");
    Plugin emptyAgain = empty;
    plugins = scanWith(one, emptyAgain);
    ASSERT_EQ(plugins.size(), 1u);
    EXPECT_EQ(plugins[0].id, first.id);
}

TEST(PluginGroupingMerge, ReplacingInventoryKeepsShellProductsApart) {
    Plugin a = plugin("Shell A", "Acme", {installation("/VST3/Shell.vst3", PluginFormat::vst3, "AAAA")});
    Plugin b =
        plugin("Shell A (VST3)", "Acme", {installation("/VST3/Shell.vst3", PluginFormat::vst3, "BBBB")});
    Library library;
    library.plugins = {a, b};
    Plugin bAgain = b;
    // b comes back under a new id. It must recover the stored id of b and not take that of a,
    // whose processor differs.
    bAgain.id = "new-id";
    auto result = PluginGrouping::replacingInventory({a, bAgain}, library);
    ASSERT_EQ(result.plugins.size(), 2u);
    // a is scanned and a different processor of the same bundle, so only b is a candidate.
    Strings ids{result.plugins[0].id, result.plugins[1].id};
    std::sort(ids.begin(), ids.end());
    Strings expected{a.id, b.id};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    // Their shared product key names two returned entries: no alias for it.
    EXPECT_TRUE(result.aliases.empty());
}

// A list already in order skips the sort: whatever order the entries come in, the result is the
// one the sorted keys give, and consolidating a consolidated library changes nothing.
TEST(PluginGroupingMerge, TheOrderDoesNotDependOnTheOrderOfTheInput) {
    const auto apart = [](const char* name, const char* maker) { return plugin(name, maker); };
    // Positions matter for the notes below: 0 to 3 are four entries of one product, 4 is the same
    // name from another maker, 5 is a different product.
    const auto fourProQ3 = [] {
        auto entries = proQ3Entries();
        entries.push_back(plugin("Pro-Q 3", "FabFilter"));
        entries.push_back(plugin("Pro-Q 3", "Other"));
        entries.push_back(plugin("Pro-C 2", "FabFilter"));
        return entries;
    };
    struct Case {
        const char* what;
        std::vector<Plugin> plugins;
        std::vector<std::pair<std::size_t, std::string>> notes; // details that keep entries apart
    };
    // The notes decide the last two cases. A note on position 4 touches only the other maker's
    // entry, so the four still merge; differing notes on 0 and 3 keep those four apart.
    const std::vector<Case> cases{
        {"ordered", {apart("Comp 2", "A"), apart("Comp 10", "A"), apart("Delay", "A")}, {}},
        {"numbers and case", {apart("comp 10", "Z"), apart("Comp 9", "Z"), apart("Äqualizer", "Z")}, {}},
        {"equal names by id",
         {apart("Comp", "Maker C"), apart("Comp", "Maker A"), apart("comp", "Maker B"), apart("Bass", "X")},
         {}},
        {"one product in three entries", proQ3Entries(), {}},
        {"a merge beside another maker's product", fourProQ3(), {{4, "other"}}},
        {"one product kept apart by its details", fourProQ3(), {{0, "kept"}, {3, "also"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto consolidated = [&](std::vector<Plugin> plugins) {
            Library library;
            // Positions refer to the case's own list, not the reordered one passed in. A note
            // therefore stays with the same entry when the list is reversed or rotated.
            for (const auto& [at, note] : c.notes)
                library.details[c.plugins[at].id] = noted(note);
            library.plugins = std::move(plugins);
            PluginGrouping::consolidate(library, {});
            return library;
        };
        const Library first = consolidated(c.plugins);
        for (std::size_t i = 1; i < first.plugins.size(); ++i) {
            const auto& a = first.plugins[i - 1];
            const auto& b = first.plugins[i];
            // Neighbours must rise strictly by sort key and, when the keys tie, by id. Strictness
            // also rules out two entries with the same id.
            const int keys = text::finderSortKey(a.name).compare(text::finderSortKey(b.name));
            EXPECT_TRUE(keys < 0 || (keys == 0 && a.id < b.id)) << a.name << " / " << b.name;
        }
        std::vector<Plugin> reversed(c.plugins.rbegin(), c.plugins.rend());
        EXPECT_EQ(consolidated(reversed).plugins, first.plugins);
        std::vector<Plugin> rotated = c.plugins;
        // Moves the first entry to the end, so an ordered list becomes one with a single entry out
        // of place.
        std::rotate(rotated.begin(), rotated.begin() + 1, rotated.end());
        EXPECT_EQ(consolidated(rotated).plugins, first.plugins);
        Library again = first;
        PluginGrouping::consolidate(again, {});
        EXPECT_EQ(again.plugins, first.plugins);
    }
}

namespace {

// A scanned library of `count` entries with every kind of case the merge tells apart: repeated
// ids, products in several entries and formats, maker prefixes, channel variants, a shell bundle,
// repeated installations, details that differ or agree, and group members to rewrite. `salt`
// makes the names new to the process's memos.
Library mixedLibrary(std::size_t count, const std::string& salt) {
    const char* makers[] = {"FabFilter", "Acustica Audio", "Valhalla DSP", "Soundtoys", "Ünïcode Maker", "",
                            "u-he"};
    const char* forms[] = {"", " (AU)", " VST3", "_AAX", " Mono", " Stereo"};
    const PluginFormat formats[] = {PluginFormat::au, PluginFormat::vst3, PluginFormat::aax};
    Library library;
    for (std::size_t i = 0; i < count; ++i) {
        // The sixth maker stays empty: adding the salt would turn the case without a manufacturer
        // into one more named maker.
        const std::string maker = std::string(makers[i % 7]) + (i % 7 == 5 ? "" : salt);
        // Four neighbours share a product number, while maker and form change with each entry. For
        // i = 20 the name is the salted "u-he", then "Product 5 VST3".
        std::string name =
            (i % 5 == 0 ? maker + " " : "") + "Product " + std::to_string(i / 4) + forms[i % 6];
        Plugin p = plugin(name, maker);
        // The first such index is 10, so i - 5 always exists. Only the id is repeated; name and
        // maker remain the entry's own.
        if (i % 11 == 10)
            p.id = library.plugins[i - 5].id; // an id the scan gave twice
        const PluginFormat format = formats[i % 3];
        // Neighbours share paths by format: entries 4 and 7 both get "/Plug-Ins/1.vst3", while 5
        // and 6 both get "/Plug-Ins/1.x".
        const std::string path =
            "/Plug-Ins/" + std::to_string(i / 4) + (format == PluginFormat::vst3 ? ".vst3" : ".x");
        p.installations.push_back(installation(
            path, format, i % 9 == 0 ? std::optional<std::string>("CID" + std::to_string(i)) : std::nullopt));
        if (i % 4 == 1)
            p.installations.push_back(p.installations.front()); // the same installation twice
        if (i % 8 == 3)
            p.installations.insert(p.installations.begin(),
                                   installation("/A/" + std::to_string(i), PluginFormat::au));
        if (i % 6 == 2)
            p.categories = std::vector<std::string>{"EQ", "Dynamics"};
        if (i % 10 == 7)
            p.includedIn = "Bundle " + std::to_string(i % 3);
        if (i % 12 == 4)
            p.manufacturerWebsite = "https://example.com/" + std::to_string(i);
        // Must run after the id may have been replaced above and before p is moved into the
        // library. The notes alternate: 0 gets "one", 17 "two", 34 "one".
        if (i % 17 == 0)
            library.details[p.id] = noted(i % 34 == 0 ? "one" : "two");
        library.plugins.push_back(std::move(p));
    }
    std::vector<std::string> members;
    for (std::size_t i = 0; i < count; i += 13)
        members.push_back(library.plugins[i].id);
    library.pluginGroups = std::vector<PluginGroup>{PluginGroup("group", "Gruppe", members)};
    return library;
}

} // namespace

// Long lists are put in order with their names compared on several threads: the result is the
// one of the plain walk in the calling thread, for short and long libraries alike.
TEST(PluginGroupingMerge, ThreadsConsolidateAsOneThreadDoes) {
    // Counts the runs within one process. When the test is repeated, the names are new again and
    // the memos do not already hold them.
    static int run = 0;
    const std::string salt = " r" + std::to_string(++run);
    for (std::size_t count : {60u, 2100u, 5000u}) {
        SCOPED_TRACE(count);
        const Library scanned = mixedLibrary(count, salt + "n" + std::to_string(count));
        std::unordered_set<std::string> preserved;
        for (std::size_t i = 0; i < scanned.plugins.size(); i += 19)
            preserved.insert(scanned.plugins[i].id);

        // Threads first, while the names are new to the memos.
        Library threaded = scanned;
        PluginGrouping::consolidate(threaded, preserved);
        Library plain = scanned;
        // Limits the second run to one chunk and remembers the old limit. It is put back before
        // the checks, so later tests use threads again.
        const std::size_t most = parallel::mostChunks().exchange(1);
        PluginGrouping::consolidate(plain, preserved);
        parallel::mostChunks() = most;

        // Shows that entries really were folded; otherwise equal results would say little about
        // the merge.
        EXPECT_LT(plain.plugins.size(), scanned.plugins.size());
        // EXPECT_TRUE on the comparison reports a mismatch without printing the entries of a long
        // library.
        EXPECT_TRUE(threaded.plugins == plain.plugins);
        EXPECT_EQ(threaded.pluginGroups, plain.pluginGroups);
    }
}

namespace {

// Purchases are compared by the ids they name, the part of them that consolidating rewrites.
std::vector<Strings> purchasedIDs(const Library& library) {
    std::vector<Strings> out;
    for (const auto& purchase : library.purchases)
        out.push_back(purchase.productIDs);
    return out;
}

Library withEntries(std::vector<Plugin> plugins) {
    Library library;
    library.plugins = std::move(plugins);
    return library;
}

} // namespace

// A library read from its file keeps every id it holds: the short way over it gives what the
// general merge gives with all those ids preserved, references included, whichever rule fires.
TEST(PluginGroupingMerge, AStoredLibraryConsolidatesAsWithEveryIDPreserved) {
    static int run = 0;
    const std::string salt = " s" + std::to_string(++run);
    std::vector<std::pair<std::string, Library>> cases;
    cases.emplace_back("mixed scan", mixedLibrary(300, salt));
    {
        // Input that is already in its final form, apart from ids that are no longer repeated or
        // waiting to be merged.
        Library stored = mixedLibrary(300, salt + "c");
        PluginGrouping::consolidate(stored, {});
        cases.emplace_back("consolidated already", std::move(stored));
    }
    {
        Library repeated = withEntries(proQ3Entries());
        // Shares its id with the AU entry but brings an installation that sorts first and an
        // includedIn that the original lacks, so folding has to join fields and sort again. A full
        // copy of the first entry follows.
        Plugin again = repeated.plugins[1];
        again.installations.insert(again.installations.begin(),
                                   installation("/A/first.vst3", PluginFormat::vst3));
        again.includedIn = "Suite";
        repeated.plugins.push_back(again);
        repeated.plugins.push_back(repeated.plugins[0]);
        repeated.purchases.emplace_back("Kauf", Money(Decimal(5), "CHF"), Date{},
                                        Strings{repeated.plugins[2].id, repeated.plugins[0].id});
        cases.emplace_back("repeated ids", std::move(repeated));
    }
    // Solo needs both sorting and the removal of a repeat, and it has two formats on "/z" whose
    // order must hold. Sorted needs neither and must come through as it is.
    cases.emplace_back(
        "repeated installations out of order",
        withEntries(
            {plugin("Solo (AU)", "Acme",
                    {installation("/z", PluginFormat::vst3), installation("/a", PluginFormat::au),
                     installation("/z", PluginFormat::vst3), installation("/z", PluginFormat::au)}),
             plugin("Sorted", "Acme",
                    {installation("/a", PluginFormat::au), installation("/b", PluginFormat::vst3)})}));
    cases.emplace_back("channel variants",
                       withEntries({plugin("Verb Mono", "Acme"), plugin("Verb Stereo", "Acme"),
                                    plugin("Verb", "Acme"), plugin("Verb (AU)", "Acme")}));
    {
        // The first two differ in visibility through the maker's spelling. The third is hidden but
        // alone, so no second entry decides what happens to it.
        Library hidden = withEntries({plugin("Pro-Q 3", "FabFilter"), plugin("Pro-Q 3 (AU)", "Fabfilter"),
                                      plugin("Lone (AU)", "Fabfilter")});
        hidden.manufacturerVisibility =
            std::map<std::string, LibraryVisibility>{{"Fabfilter", LibraryVisibility::hidden}};
        cases.emplace_back("mixed visibility", std::move(hidden));
    }
    {
        Library details = withEntries(proQ3Entries());
        details.details[details.plugins[0].id] = noted("a");
        details.details[details.plugins[2].id] = noted("b");
        cases.emplace_back("differing details", std::move(details));
    }
    // Covers both shapes of a shell bundle: two entries with one processor each, and a single
    // entry that lists two.
    cases.emplace_back(
        "VST3 processors",
        withEntries({plugin("Shell Comp", "Acme", {installation("/S.vst3", PluginFormat::vst3, "A")}),
                     plugin("Shell Comp (AU)", "Acme", {installation("/S.vst3", PluginFormat::vst3, "B")}),
                     plugin("Own Shell (AU)", "Acme",
                            {installation("/O.vst3", PluginFormat::vst3, "A"),
                             installation("/O.vst3", PluginFormat::vst3, "B")})}));
    {
        std::vector<Plugin> entries = proQ3Entries();
        entries[0].category = "Effekt";
        entries[1].category = "EQ";
        Plugin generic = plugin("Generic", "Acme");
        generic.category = "Sonstiges";
        generic.categories = Strings{"Sonstiges", "Effekt"};
        entries.push_back(generic);
        cases.emplace_back("generic categories", withEntries(std::move(entries)));
    }
    {
        std::vector<Plugin> entries;
        // Raw lists in the shapes a file may hold: an unknown value, repeats, a different letter
        // case, two values in either order, and an empty list.
        for (const Strings& raws :
             {Strings{"Reverb", "Unbekannt", "EQ", "Reverb"}, Strings{"EQ", "EQ"}, Strings{"eq"},
              Strings{"EQ", "Dynamik"}, Strings{"Dynamik", "EQ"}, Strings{}}) {
            // size() is read before the entry is added, so the names run from "Cat 0" to "Cat 5"
            // and the products stay distinct.
            entries.push_back(plugin("Cat " + std::to_string(entries.size()), "Acme"));
            entries.back().categories = raws;
        }
        cases.emplace_back("unknown and unordered raw categories", withEntries(std::move(entries)));
    }
    // Each name carries something that is not part of the product: the maker in front, a format
    // word or an architecture behind.
    cases.emplace_back("renamed products", withEntries({plugin("FabFilter Saturn 2", "FabFilter"),
                                                        plugin("Timeless 3 VST3", "FabFilter"),
                                                        plugin("Acustica Coral x64", "Acustica Audio")}));
    // The two Comp entries come from different makers, so their order rests on the ids, and the
    // numbered names check 9 before 10.
    cases.emplace_back("unsorted names", withEntries({plugin("Zeta", "Acme"), plugin("comp 10", "Acme"),
                                                      plugin("Comp 9", "Acme"), plugin("Äqualizer", "Acme"),
                                                      plugin("Comp", "Other"), plugin("Comp", "Acme")}));
    cases.emplace_back("empty", Library{});

    for (const auto& [what, library] : cases) {
        SCOPED_TRACE(what);
        // The general merge has to be told which ids to keep, so it gets the full set.
        // consolidateStored takes no such set and must arrive at the same library.
        std::unordered_set<std::string> every;
        for (const auto& p : library.plugins)
            every.insert(p.id);
        Library plain = library;
        PluginGrouping::consolidate(plain, every);
        Library stored = library;
        PluginGrouping::consolidateStored(stored);
        EXPECT_TRUE(stored.plugins == plain.plugins);
        EXPECT_EQ(purchasedIDs(stored), purchasedIDs(plain));
        EXPECT_EQ(stored.pluginGroups, plain.pluginGroups);
        // And a second pass changes nothing more.
        Library again = stored;
        PluginGrouping::consolidateStored(again);
        EXPECT_TRUE(again.plugins == stored.plugins);
    }
}
