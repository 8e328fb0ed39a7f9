/*
 * Checks how a list of plug-ins splits into family cards and singles: manual groups claim their
 * members first, and automatic families form from what is left. A test fills a Library, collects
 * from it directly or through an index built once for the whole library, and compares the families
 * flattened into plain values. Singles come back as positions in the list that was passed, so they
 * must be read against that same list. The last test lowers the process-wide chunk limit for one
 * run and has to put it back for whatever runs after it.
 */
#include "PluginCore/Classification/PluginFamily.h"
#include "PluginCore/Support/ParallelChunks.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {

using Strings = std::vector<std::string>;

// The id is worked out before name and maker are moved into the entry; the other way round it
// would be made from moved-from strings.
Plugin plugin(std::string name, std::string manufacturer = "Acme") {
    Plugin p;
    p.id = Plugin::identity(name, manufacturer);
    p.name = std::move(name);
    p.manufacturer = std::move(manufacturer);
    return p;
}

Strings namesOf(const std::vector<Plugin>& plugins) {
    Strings out;
    for (const auto& p : plugins)
        out.push_back(p.name);
    return out;
}

// The names at the positions of the list that was split.
Strings namesAt(const std::vector<Plugin>& list, const std::vector<std::size_t>& positions) {
    // at() throws for a position outside the list, so a wrong single fails the test instead of
    // reading past the end.
    Strings out;
    for (std::size_t at : positions)
        out.push_back(list.at(at).name);
    return out;
}

Strings idsOf(const std::vector<Plugin>& plugins) {
    Strings out;
    for (const auto& p : plugins)
        out.push_back(p.id);
    return out;
}

// A family reduced to values that compare member by member. `members` holds the names of the
// collected entries, while `total` counts the whole family, so the two differ when only part of a
// library is collected.
struct Card {
    std::string id;
    std::string name;
    Strings members;
    std::size_t total;
    bool automatic;
    bool operator==(const Card&) const = default;
};

// GoogleTest finds this operator when a comparison fails and prints readable cards instead of raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Card& c) {
    os << c.id << " '" << c.name << "' [";
    for (const auto& m : c.members)
        os << m << ";";
    return os << "] " << c.total << (c.automatic ? " auto" : " manual");
}

std::vector<Card> cardsOf(const PluginFamily::Split& split) {
    std::vector<Card> out;
    for (const auto& f : split.families)
        out.push_back({f.id, f.name, namesOf(f.members), f.totalCount(), f.automatic});
    return out;
}

} // namespace

TEST(PluginFamily, ChannelVariantsAndAPlainEntryFormOneFamily) {
    Library library;
    // Plain "Foo" has no channel suffix, yet it joins because two channel variants share its name.
    // The id is in lower case, and the members keep library order.
    library.plugins = {plugin("Foo Mono"), plugin("Foo"), plugin("Foo (stereo)"), plugin("Bar")};
    const auto split = PluginFamily::collect(library.plugins, library);
    EXPECT_EQ(
        cardsOf(split),
        (std::vector<Card>{{"auto:channels:acme:foo", "Foo", {"Foo Mono", "Foo", "Foo (stereo)"}, 3, true}}));
    EXPECT_EQ(namesAt(library.plugins, split.singles), Strings{"Bar"});
    EXPECT_EQ(split.families[0].allMemberIDs,
              idsOf({library.plugins[0], library.plugins[1], library.plugins[2]}));
    EXPECT_EQ(split.families[0].manufacturer(), "Acme");

    // The last variant in library order names the family.
    Library renamed;
    renamed.plugins = {plugin("foo Mono"), plugin("FOO Stereo")};
    EXPECT_EQ(PluginFamily::collect(renamed.plugins, renamed).families.at(0).name, "FOO");
}

TEST(PluginFamily, DisabledAutomaticFamiliesFallToLaterPasses) {
    Library library;
    library.plugins = {plugin("Foo Mono"), plugin("Foo Stereo"), plugin("Foo"), plugin("Foo (AU)"),
                       plugin("Bar")};
    // The first id switches off a family that would otherwise form; the second matches nothing and
    // must have no effect.
    library.disabledAutoGroups = Strings{"auto:channels:acme:foo", "auto:unknown"};
    auto split = PluginFamily::collect(library.plugins, library);
    // Only the two entries of the plain product share a product key.
    EXPECT_EQ(cardsOf(split),
              (std::vector<Card>{{"auto:formats:acme:foo", "Foo", {"Foo", "Foo (AU)"}, 2, true}}));
    EXPECT_EQ(namesAt(library.plugins, split.singles), (Strings{"Foo Mono", "Foo Stereo", "Bar"}));

    // With the formats family off as well, no pass is left to claim the two Foo entries, and the
    // five plug-ins are five singles.
    library.disabledAutoGroups->push_back("auto:formats:acme:foo");
    split = PluginFamily::collect(library.plugins, library);
    EXPECT_TRUE(split.families.empty());
    EXPECT_EQ(split.singles.size(), 5u);
}

TEST(PluginFamily, ManualGroupsComeFirst) {
    Library library;
    library.plugins = {plugin("Foo Mono"), plugin("Foo Stereo"), plugin("Comp A"), plugin("Comp B"),
                       plugin("Lonely")};
    const auto& p = library.plugins;
    // g1 lists Comp A, Comp B, Foo Mono, but its card shows them in library order. An id named by
    // two groups stays with the earlier one, which leaves g2 with just Foo Stereo.
    library.pluginGroups = std::vector<PluginGroup>{
        PluginGroup("g1", "Meine Kompressoren", {p[2].id, p[3].id, p[0].id}),
        PluginGroup("g2", "Zweite", {p[3].id, p[1].id}),            // Comp B belongs to g1 already
        PluginGroup("g3", "Verwaist", {p[4].id, "not-in-library"}), // one library member: no card
    };
    const auto split = PluginFamily::collect(library.plugins, library);
    EXPECT_EQ(
        cardsOf(split),
        (std::vector<Card>{{"manual:g1", "Meine Kompressoren", {"Foo Mono", "Comp A", "Comp B"}, 3, false}}));
    // Foo Stereo is g2's only library plug-in and so a single, not a channel family.
    EXPECT_EQ(namesAt(library.plugins, split.singles), (Strings{"Foo Stereo", "Lonely"}));

    // The index remembers groups that get no card: g2 keeps its name, and an id absent from the
    // library still maps to g3. Nothing is automatic, since each library entry is claimed by a
    // group.
    const PluginFamilyIndex index(library);
    EXPECT_EQ(index.membership.at(p[3].id), "manual:g1");
    EXPECT_EQ(index.membership.at("not-in-library"), "manual:g3");
    EXPECT_EQ(index.names.at("manual:g2"), "Zweite");
    EXPECT_TRUE(index.automatic.empty());
}

TEST(PluginFamily, CollectingPartOfAFamily) {
    Library library;
    library.plugins = {plugin("Foo Mono"),
                       plugin("Foo Stereo"),
                       plugin("Foo"),
                       plugin("Zed"),
                       plugin("Zed (AU)"),
                       plugin("Alpha Mono"),
                       plugin("Alpha Stereo", "Other")};
    const PluginFamilyIndex index(library);
    // Families are decided on the whole library, so Foo Stereo alone still yields a card: one
    // member here, three in total. Members follow the order of the passed list, hence "Zed (AU)"
    // before "Zed".
    const auto split = index.collect({library.plugins[1], library.plugins[4], library.plugins[3]});
    EXPECT_EQ(cardsOf(split),
              (std::vector<Card>{{"auto:channels:acme:foo", "Foo", {"Foo Stereo"}, 3, true},
                                 {"auto:formats:acme:zed", "Zed", {"Zed (AU)", "Zed"}, 2, true}}));
    EXPECT_TRUE(split.singles.empty());
    // Channel families are per maker: the two Alphas are singles.
    EXPECT_EQ(namesAt(library.plugins, index.collect(library.plugins).singles),
              (Strings{"Alpha Mono", "Alpha Stereo"}));
    // A plug-in the index does not know is a single.
    EXPECT_EQ(index.collect({plugin("Unknown Mono")}).singles, std::vector<std::size_t>{0});
}

TEST(PluginFamily, ManufacturerOfAFamily) {
    PluginFamily family;
    // No members gives the same text as mixed makers. "UAD" and "Universal Audio" count as one
    // maker and are shown under the full name; adding Acme makes the family mixed.
    EXPECT_EQ(family.manufacturer(), "Mehrere Hersteller");
    family.members = {plugin("A", "UAD"), plugin("B", "Universal Audio")};
    EXPECT_EQ(family.manufacturer(), "Universal Audio");
    family.members.push_back(plugin("C", "Acme"));
    EXPECT_EQ(family.manufacturer(), "Mehrere Hersteller");
}

TEST(PluginFamily, CardsAreInFinderOrder) {
    Library library;
    // Numbers compare by value and letter case does not count, so 9 comes before 10 and "beta"
    // before both. "Zeta 10" takes its capital from the Stereo entry, the later of its two
    // variants.
    library.plugins = {plugin("zeta 10 Mono"),  plugin("Zeta 10 Stereo"), plugin("Zeta 9 Mono"),
                       plugin("Zeta 9 Stereo"), plugin("beta"),           plugin("beta (AU)")};
    const auto split = PluginFamily::collect(library.plugins, library);
    Strings names;
    for (const auto& f : split.families)
        names.push_back(f.name);
    EXPECT_EQ(names, (Strings{"beta", "Zeta 9", "Zeta 10"}));
}

TEST(PluginFamily, ProductFamiliesOfTheProductHints) {
    Library library;
    // "Acustica" and "Acustica Audio" lead to the same maker key, so ZL and MB meet in one family.
    // "Celestial 2 Mono" finds no second channel variant and ends up single.
    library.plugins = {plugin("Celestial ZL", "Acustica Audio"), plugin("Celestial MB", "Acustica"),
                       plugin("Celestial 2 Mono", "Acustica Audio"), plugin("Ash", "Acustica Audio")};
    const auto split = PluginFamily::collect(library.plugins, library);
    // The mono build is a channel variant first; the other two share the product family.
    EXPECT_EQ(cardsOf(split),
              (std::vector<Card>{
                  {"auto:acusticaaudio:celestial", "Celestial", {"Celestial ZL", "Celestial MB"}, 2, true}}));
    EXPECT_EQ(split.families[0].manufacturer(), "Acustica Audio");
    EXPECT_EQ(namesAt(library.plugins, split.singles), (Strings{"Celestial 2 Mono", "Ash"}));
    EXPECT_EQ(PluginFamily::autoID(library.plugins[0]), "auto:acusticaaudio:celestial");

    library.disabledAutoGroups = Strings{"auto:acusticaaudio:celestial"};
    EXPECT_TRUE(PluginFamily::collect(library.plugins, library).families.empty());
}

TEST(PluginFamily, AutoIDOnTheNameAlone) {
    // The maker's name in front of the product is dropped, and "(m->s)" counts as a channel suffix
    // just as "(Mono)" does.
    EXPECT_EQ(PluginFamily::autoID(plugin("Acme Foo (Mono)", "Acme")), "auto:channels:acme:foo");
    EXPECT_EQ(PluginFamily::autoID(plugin("C4 (m->s)", "Waves Audio")), "auto:channels:waves:c4");
    EXPECT_EQ(PluginFamily::autoID(plugin("Foo", "Acme")), std::nullopt);
    EXPECT_EQ(PluginFamily::autoID(plugin("Foo (AU)", "Acme")), std::nullopt); // never a formats family
}

// Each entry's own family is worked out on several threads for a long list: the index is the one
// the calling thread alone builds, manual groups, repeated ids and disabled families included.
TEST(PluginFamily, TheIndexOnThreadsIsTheOneOfOneThread) {
    Library library;
    const char* makers[] = {"Acme", "Acustica Audio", "Waves", "Universal Audio"};
    for (int i = 0; i < 2400; ++i) {
        // The maker changes with each entry, the product with every sixth, so one product number
        // is spread over several makers. For i = 9 this gives "Celestial 9" by Acustica Audio, an
        // entry for the product hints.
        const std::string maker = makers[i % 4];
        const std::string product = "Thread Product " + std::to_string(i / 6);
        switch (i % 6) {
        case 0:
            library.plugins.push_back(plugin(product + " Mono", maker));
            break;
        case 1:
            library.plugins.push_back(plugin(product + " Stereo", maker));
            break;
        case 2:
            library.plugins.push_back(plugin(product, maker));
            break;
        case 3:
            library.plugins.push_back(
                plugin(i % 4 == 1 ? "Celestial " + std::to_string(i) : product + " (AU)", maker));
            break;
        case 4:
            // Three back is the Stereo entry of the same six. push_back may take an element of its
            // own vector, even when the vector grows.
            library.plugins.push_back(library.plugins[static_cast<std::size_t>(i - 3)]); // an id twice
            break;
        default:
            library.plugins.push_back(plugin("Lone " + std::to_string(i), maker));
            break;
        }
    }
    Strings grouped;
    for (std::size_t i = 0; i < library.plugins.size(); i += 97)
        grouped.push_back(library.plugins[i].id);
    library.pluginGroups = std::vector<PluginGroup>{PluginGroup("g", "Gruppe", grouped)};
    library.disabledAutoGroups = Strings{PluginFamily::autoID(library.plugins[6]).value_or("")};

    const PluginFamilyIndex threaded(library);
    // exchange hands back the old limit while setting it to one chunk, so the next index is built
    // without splitting the work. Leaving out the restore below would keep later tests on one
    // thread.
    const std::size_t most = parallel::mostChunks().exchange(1);
    const PluginFamilyIndex plain(library);
    parallel::mostChunks() = most;

    // Makes sure there is enough to compare: two empty indexes would be equal as well.
    EXPECT_GT(plain.automatic.size(), 100u);
    EXPECT_EQ(threaded.membership, plain.membership);
    EXPECT_EQ(threaded.names, plain.names);
    EXPECT_EQ(threaded.automatic, plain.automatic);
    EXPECT_EQ(threaded.complete, plain.complete);
}
