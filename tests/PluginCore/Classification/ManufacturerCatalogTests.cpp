/*
 * Checks how the many spellings of a maker are brought together under one key and one display
 * name. The first tests cover the keys alone, with built-in aliases applied before the user's. The
 * catalogue tests then build groups from plug-in lists and check their names, order, members and
 * search results. The last test covers a simpler grouping that goes by the exact maker text.
 */
#include "PluginCore/Classification/ManufacturerCatalog.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {

Plugin plugin(std::string name, std::string manufacturer) {
    Plugin p;
    // Taken before the moves, and with the maker as written, so a test can see which spelling
    // ended up in which group.
    p.id = manufacturer + "/" + name;
    p.name = std::move(name);
    p.manufacturer = std::move(manufacturer);
    return p;
}

std::vector<std::string> namesOf(const std::vector<ManufacturerGroup>& groups) {
    std::vector<std::string> out;
    for (const auto& g : groups)
        out.push_back(g.name);
    return out;
}

// A group holds pointers to plug-ins, so they must still exist when this runs. The tests that call
// it keep the plug-in list in a local variable.
std::vector<std::string> idsOf(const ManufacturerGroup& group) {
    std::vector<std::string> out;
    for (const Plugin* p : group.plugins)
        out.push_back(p->id);
    return out;
}

} // namespace

TEST(ManufacturerCatalog, BuiltInKeyIgnoresTheUserAliases) {
    EXPECT_EQ(ManufacturerCatalog::sourceKey("UAD"), "universalaudio");
    EXPECT_EQ(ManufacturerCatalog::sourceKey("uaudio"), "universalaudio");
    EXPECT_EQ(ManufacturerCatalog::sourceKey("Universal Audio"), "universalaudio");
    // The full and the short spelling meet in one key, and "AS" is not part of it.
    EXPECT_EQ(ManufacturerCatalog::sourceKey("Acon Digital AS"), "acondigital");
    EXPECT_EQ(ManufacturerCatalog::sourceKey("acon"), "acondigital");
    EXPECT_EQ(ManufacturerCatalog::sourceKey(""), "");
}

TEST(ManufacturerCatalog, KeyTakesOneHopThroughTheUserAliases) {
    // The left side is a finished key, the right side a name as the user typed it, which is turned
    // into a key again. "Bar Inc." becomes "barinc", then "Foo", then "foo". Stopping there also
    // keeps aliases that point at each other from running in a circle.
    const ManufacturerAliases aliases{{"barinc", "Foo"}, {"foo", "Baz"}, {"universalaudio", "UA"}};
    EXPECT_EQ(ManufacturerCatalog::key("Bar Inc.", aliases), "foo"); // not followed on to baz
    EXPECT_EQ(ManufacturerCatalog::key("Foo", aliases), "baz");
    EXPECT_EQ(ManufacturerCatalog::key("UAD", aliases), "ua"); // built-in alias first, then the user's
    EXPECT_EQ(ManufacturerCatalog::key("Other", aliases), "other");
    EXPECT_EQ(ManufacturerCatalog::key("Bar Inc.", {}), "barinc");
}

TEST(ManufacturerCatalog, GroupsByMakerKeyWithOneDisplayName) {
    // The makers are interleaved on purpose: members must keep their order in this list, while the
    // groups are sorted by name.
    const std::vector<Plugin> plugins{
        plugin("Pro-Q 3", "FABFILTER"), plugin("Neve 1073", "UAD"),
        plugin("Pro-C 2", "FabFilter"), plugin("LA-2A", "Universal Audio"),
        plugin("Reverb", "uaudio"),     plugin("Thing", "Bar Inc."),
        plugin("Other", "Foo"),
    };
    const ManufacturerCatalog catalog(plugins, {{"barinc", "Foo"}});

    EXPECT_EQ(namesOf(catalog.groups()), (std::vector<std::string>{"FabFilter", "Foo", "Universal Audio"}));
    EXPECT_EQ(idsOf(catalog.groups()[0]),
              (std::vector<std::string>{"FABFILTER/Pro-Q 3", "FabFilter/Pro-C 2"}));
    EXPECT_EQ(idsOf(catalog.groups()[1]), (std::vector<std::string>{"Bar Inc./Thing", "Foo/Other"}));
    EXPECT_EQ(idsOf(catalog.groups()[2]),
              (std::vector<std::string>{"UAD/Neve 1073", "Universal Audio/LA-2A", "uaudio/Reverb"}));
    // The map has an entry for each raw spelling found, even one that already equals its display
    // name, so a lookup by the recorded text succeeds for these plug-ins.
    EXPECT_EQ(catalog.names(), (std::map<std::string, std::string>{{"Bar Inc.", "Foo"},
                                                                   {"FABFILTER", "FabFilter"},
                                                                   {"FabFilter", "FabFilter"},
                                                                   {"Foo", "Foo"},
                                                                   {"UAD", "Universal Audio"},
                                                                   {"Universal Audio", "Universal Audio"},
                                                                   {"uaudio", "Universal Audio"}}));
}

TEST(ManufacturerCatalog, DisplayNamePrefersMixedThenUpperThenLowerCase) {
    struct Case {
        std::vector<std::string> makers;
        std::string name;
    };
    // The makers in a row share one key, so only the choice of spelling is tested. Mixed case wins
    // over capitals and capitals win over small letters, whatever the input order. Two empty
    // makers still form a group, with an empty name.
    const Case cases[] = {
        {{"FABFILTER", "FabFilter"}, "FabFilter"},
        {{"fabfilter", "FABFILTER"}, "FABFILTER"},
        {{"Sonible", "SonIble"}, "SonIble"}, // the upper-case I has the lower code
        {{"sonible", "sonible "}, "sonible"},
        {{"Acon Digital AS", "acon"}, "Acon Digital"}, // display spelling of the built-in key
        {{"Bomb Factory"}, "Bomb Factory"},
        {{"", ""}, ""},
    };
    for (const auto& c : cases) {
        std::vector<Plugin> plugins;
        for (const auto& m : c.makers)
            plugins.push_back(plugin("P", m));
        const ManufacturerCatalog catalog(plugins, {});
        // An ASSERT, because the next line reads the first group and must not run when there is
        // none.
        ASSERT_EQ(catalog.groups().size(), 1u) << c.name;
        EXPECT_EQ(catalog.groups()[0].name, c.name);
    }
    // An empty maker key can still take the user's name for it.
    const ManufacturerCatalog named({plugin("P", "")}, {{"", "Ohne Hersteller"}});
    EXPECT_EQ(namesOf(named.groups()), std::vector<std::string>{"Ohne Hersteller"});
}

TEST(ManufacturerCatalog, GroupsSortInFinderOrder) {
    const ManufacturerCatalog catalog({plugin("A", "zynaptiq"), plugin("B", "Unbekannter Hersteller"),
                                       plugin("C", "Maker 10"), plugin("D", "maker 9"),
                                       plugin("E", "Arturia")},
                                      {});
    // Case is ignored and numbers compare by value, so "maker 9" comes before "Maker 10". The
    // placeholder for an unknown maker gets no special place here, unlike in
    // ManufacturerGroup::make.
    EXPECT_EQ(namesOf(catalog.groups()), (std::vector<std::string>{"Arturia", "maker 9", "Maker 10",
                                                                   "Unbekannter Hersteller", "zynaptiq"}));
}

TEST(ManufacturerCatalog, NameForAMakerText) {
    const ManufacturerAliases aliases{{"barinc", "Foo"}, {"nobody", "Someone"}};
    const ManufacturerCatalog catalog({plugin("A", "FabFilter"), plugin("B", "Bar Inc.")}, aliases);
    EXPECT_EQ(catalog.name("FabFilter", aliases), "FabFilter"); // as recorded
    EXPECT_EQ(catalog.name("FABFILTER", aliases), "FabFilter"); // same key as a group
    // No plug-in is recorded as "foo", but the alias moved "Bar Inc." into the group with that
    // key.
    EXPECT_EQ(catalog.name("foo", aliases), "Foo");
    EXPECT_EQ(catalog.name("Nobody", aliases), "Someone"); // the user's name for the key
    // No group has this maker, so the built-in display name is used. A maker unknown everywhere,
    // like the next one, comes back as given.
    EXPECT_EQ(catalog.name("uad", aliases), "Universal Audio");
    EXPECT_EQ(catalog.name("Sonnox", aliases), "Sonnox");
}

TEST(ManufacturerCatalog, MatchingNeedsEveryTermInTheGroupText) {
    const std::vector<Plugin> plugins{plugin("A", "FabFilter"), plugin("B", "UAD"), plugin("C", "Arturia")};
    const ManufacturerCatalog catalog(plugins, {});
    EXPECT_EQ(namesOf(catalog.matching("fab filter")), std::vector<std::string>{"FabFilter"});
    EXPECT_EQ(namesOf(catalog.matching("uad")),
              std::vector<std::string>{"Universal Audio"}); // the raw text counts
    // Blanks and tabs separate the terms, and those at the ends do not create empty ones.
    EXPECT_EQ(namesOf(catalog.matching("  universal\taudio ")), std::vector<std::string>{"Universal Audio"});
    EXPECT_EQ(namesOf(catalog.matching("filterfab")),
              std::vector<std::string>{"FabFilter"}); // across the joint
    // The two terms fit different groups, but a single group has to contain both.
    EXPECT_TRUE(catalog.matching("fab uad").empty());
    EXPECT_EQ(catalog.matching(""), catalog.groups());
    // Punctuation alone leaves no term to look for, so it acts like an empty search and returns
    // the full list.
    EXPECT_EQ(catalog.matching(" - ! "), catalog.groups());
}

// The groups a reader gets without copies are the catalogue's own, the same ones `matching` copies.
TEST(ManufacturerCatalog, MatchingGroupsPointIntoTheCatalogue) {
    const std::vector<Plugin> plugins{plugin("A", "FabFilter"), plugin("B", "UAD"), plugin("C", "Arturia")};
    const ManufacturerCatalog catalog(plugins, {});
    // The searches cover no term, one hit, several hits and no hit, so an empty result is compared
    // as well.
    for (const std::string search : {"", " - ! ", "fab filter", "uad", "fab uad", "a"}) {
        const auto found = catalog.matchingGroups(search);
        std::vector<ManufacturerGroup> copied;
        for (const ManufacturerGroup* group : found) {
            // The two bounds show that the pointer lies inside the catalogue's own array. They are
            // ASSERTs so that a stray pointer is not dereferenced below.
            ASSERT_GE(group, catalog.groups().data()) << search;
            ASSERT_LT(group, catalog.groups().data() + catalog.groups().size()) << search;
            copied.push_back(*group);
        }
        EXPECT_EQ(copied, catalog.matching(search)) << search;
    }
}

TEST(ManufacturerGroup, MakeGroupsByExactTextWithUnknownLast) {
    // Case counts here, so "FabFilter" and "fabfilter" stay apart. The unknown maker goes to the
    // end, although the alphabet would put it before "Zynaptiq".
    const std::vector<Plugin> plugins{plugin("A", "Unbekannter Hersteller"), plugin("B", "FabFilter"),
                                      plugin("C", "fabfilter"), plugin("D", "Zynaptiq"),
                                      plugin("E", "FabFilter")};
    auto groups = ManufacturerGroup::make(plugins);
    EXPECT_EQ(namesOf(groups),
              (std::vector<std::string>{"FabFilter", "fabfilter", "Zynaptiq", "Unbekannter Hersteller"}));
    EXPECT_EQ(idsOf(groups[0]), (std::vector<std::string>{"FabFilter/B", "FabFilter/E"}));
}
