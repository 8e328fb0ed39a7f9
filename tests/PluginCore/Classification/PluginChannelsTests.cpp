/*
 * Checks how the channel layouts of a plug-in are worked out and how the channel filter uses them.
 * The facts come from the user's entries, the layouts a host reports, the variant in the name and
 * surround words in the name. The tests first cover the single pieces: filter texts, name
 * detection, sorting and narrowing of host layouts. They then combine the sources to check which
 * one wins, and finally feed in stored detail records instead of bare entries.
 */
#include "PluginCore/Classification/PluginChannels.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {

using Filter = PluginChannels::Filter;
using Entries = PluginChannels::UserEntries;
using Layouts = std::vector<std::string>;

// Name and maker are enough, because host layouts and user entries are passed to the functions
// separately.
Plugin plugin(std::string name, std::string manufacturer = "Acme") {
    Plugin p;
    p.name = std::move(name);
    p.manufacturer = std::move(manufacturer);
    return p;
}

// Holds the answers of the four filters so that a table row can state them together. Rows fill it
// by position: all, mono, stereo, multichannel.
struct Matches {
    bool all, mono, stereo, multichannel;
    bool operator==(const Matches&) const = default;
};

Matches matchesOf(const Plugin& p, const Entries& details, const Layouts& host) {
    return {PluginChannels::matches(Filter::all, p, details, host),
            PluginChannels::matches(Filter::mono, p, details, host),
            PluginChannels::matches(Filter::stereo, p, details, host),
            PluginChannels::matches(Filter::multichannel, p, details, host)};
}

} // namespace

TEST(PluginChannels, FilterRawValuesAndTitles) {
    EXPECT_EQ(PluginChannels::allFilters.size(), 4u);
    // The round trip catches two filters sharing a raw value and a raw value that cannot be read
    // back.
    for (auto f : PluginChannels::allFilters)
        EXPECT_EQ(PluginChannels::filterFromRaw(PluginChannels::rawValue(f)), f);
    EXPECT_EQ(PluginChannels::rawValue(Filter::multichannel), "multichannel");
    EXPECT_EQ(PluginChannels::title(Filter::all), "Alle Kanäle");
    EXPECT_EQ(PluginChannels::title(Filter::multichannel), "Mehrkanal (5.1 und mehr)");
    EXPECT_EQ(PluginChannels::shortTitle(Filter::all), "Alle");
    EXPECT_EQ(PluginChannels::shortTitle(Filter::multichannel), "Mehrkanal");
    EXPECT_EQ(PluginChannels::title(Filter::stereo), "Stereo");
    // Raw values are not the displayed titles, and case counts. Unknown or empty text gives
    // nothing and does not fall back to the filter for all channels.
    EXPECT_EQ(PluginChannels::filterFromRaw("Mono"), std::nullopt);
    EXPECT_EQ(PluginChannels::filterFromRaw("surround"), std::nullopt);
    EXPECT_EQ(PluginChannels::filterFromRaw(""), std::nullopt);
}

TEST(PluginChannels, SurroundWordsInTheName) {
    struct Case {
        const char* name;
        bool hit;
    };
    // Words must start at a word boundary, so "Panambisonic" fails. "SurroundPanner" shows that
    // some may run on, while "Atmospheric" shows that "Atmos" may not. Numbers are read as a
    // whole: "15.1", "5.10" and "5.1." are not 5.1, and "7.1.6" is not accepted as a 7.1 with
    // something after it.
    const Case cases[] = {
        {"Nugen Halo Upmix", true},
        {"Upmixer", true},
        {"Surround Panner", true},
        {"SurroundPanner", true},
        {"Dolby Atmos Renderer", true},
        {"Atmospheric", false},
        {"Immersive Reverb", true},
        {"MultiChannel Comp", true},
        {"Multi-channel Comp", true},
        {"Ambisonics Decoder", true},
        {"Panambisonic", false},
        {"Reverb 5.1", true},
        {"Reverb 7.1.4", true},
        {"Reverb 7.1.2", true},
        {"Verb 9.1.6", true},
        {"Verb 15.1", false},
        {"Verb 5.10", false},
        {"Verb 5.1.", false},
        {"Verb 7.1.6", false},
        {"C360 Verb", true},
        {"S360 Imager", true},
        {"XC360", false},
        {"c3600", false},
        {"Stereo Imager", false},
        {"Pro-Q 3", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PluginChannels::namedMultichannel(plugin(c.name)), c.hit) << c.name;
}

TEST(PluginChannels, IsMultichannelAndSorting) {
    // Blanks and case are ignored, and empty text does not count. Other text does, even a made-up
    // name, because only mono and stereo are ruled out.
    EXPECT_FALSE(PluginChannels::isMultichannel(" Mono "));
    EXPECT_FALSE(PluginChannels::isMultichannel("STEREO"));
    EXPECT_FALSE(PluginChannels::isMultichannel(""));
    EXPECT_FALSE(PluginChannels::isMultichannel(" \t"));
    EXPECT_TRUE(PluginChannels::isMultichannel("LCR"));
    EXPECT_TRUE(PluginChannels::isMultichannel("Mehrkanal"));
    EXPECT_TRUE(PluginChannels::isMultichannel("5.1"));

    // The second "Stereo" is dropped, and the general "Mehrkanal" follows the numbered layouts.
    EXPECT_EQ(PluginChannels::sorted({"7.1", "Mehrkanal", "Stereo", "Mono", "5.1", "Stereo"}),
              (Layouts{"Mono", "Stereo", "5.1", "7.1", "Mehrkanal"}));
    // Stem numbers, not text order: 7.1.2 (13) before 7.0.2 (17); unknown names in Finder order.
    EXPECT_EQ(PluginChannels::sorted({"Zeta 10", "7.0.2", "zeta 9", "9.1.6", "7.1.2", "mono", "LCR"}),
              (Layouts{"LCR", "7.1.2", "7.0.2", "9.1.6", "mono", "zeta 9", "Zeta 10"}));
    EXPECT_TRUE(PluginChannels::sorted({}).empty());
}

TEST(PluginChannels, HostLayoutsNarrowedByTheVariant) {
    const Layouts host{"Mono", "Stereo", "5.1"};
    EXPECT_EQ(PluginChannels::hostLayouts(plugin("Foo"), host), host);
    EXPECT_EQ(PluginChannels::hostLayouts(plugin("Foo Mono"), host), Layouts{"Mono"});
    // A mono-to-stereo variant is treated by its input and keeps only Mono.
    EXPECT_EQ(PluginChannels::hostLayouts(plugin("Foo (Mono to Stereo)"), host), Layouts{"Mono"});
    // A stereo variant loses Mono but keeps 5.1, so it can still count as multichannel.
    EXPECT_EQ(PluginChannels::hostLayouts(plugin("Foo (Stereo)"), host), (Layouts{"Stereo", "5.1"}));
    // Only the exact spelling "Mono" is removed; "mono" stays, and so does the host's order.
    EXPECT_EQ(PluginChannels::hostLayouts(plugin("Foo (Stereo)"), {"5.1", "mono", "Mono"}),
              (Layouts{"5.1", "mono"}));
}

TEST(PluginChannels, KnownLayoutsFromEverySource) {
    const Layouts host{"Mono", "Stereo", "5.1"};
    EXPECT_EQ(PluginChannels::knownLayouts(plugin("Foo Stereo"), Entries{}, host),
              (Layouts{"Stereo", "5.1"}));
    EXPECT_EQ(PluginChannels::knownLayouts(plugin("Foo Mono"), Entries{}, host), Layouts{"Mono"});
    // With no host list the variant itself supplies the layout.
    EXPECT_EQ(PluginChannels::knownLayouts(plugin("Foo Mono"), Entries{}, {}), Layouts{"Mono"});
    // A mono-to-stereo variant names a conversion and not one layout, so without a host list
    // nothing is known.
    EXPECT_EQ(PluginChannels::knownLayouts(plugin("Foo (Mono Stereo)"), Entries{}, {}), Layouts{});
    // The flag says multichannel but no such layout is listed, so the general "Mehrkanal" stands
    // in for it.
    EXPECT_EQ(PluginChannels::knownLayouts(plugin("Foo"), Entries{Layouts{"Mono", "Stereo"}, true}, {}),
              (Layouts{"Mono", "Stereo", "Mehrkanal"}));
    // 7.1.4 already backs up the flag, so no "Mehrkanal" is added. "Stereo" comes from both the
    // user and the host and appears once.
    EXPECT_EQ(
        PluginChannels::knownLayouts(plugin("Foo"), Entries{Layouts{"7.1.4", "Stereo"}, true}, {"Stereo"}),
        (Layouts{"Stereo", "7.1.4"}));
    // A surround word in the name influences the filters but does not add a layout.
    EXPECT_EQ(PluginChannels::knownLayouts(plugin("Foo Surround"), Entries{std::nullopt, false}, {}),
              Layouts{});
    // Host and user layouts are combined, then mono and stereo are left out. The user's own format
    // name counts as multichannel.
    EXPECT_EQ(PluginChannels::multichannelLayouts(plugin("Foo"),
                                                  Entries{Layouts{"Mein Format"}, std::nullopt}, host),
              (Layouts{"5.1", "Mein Format"}));
}

TEST(PluginChannels, SupportsMultichannel) {
    // The user's flag is the strongest source: false overrules a host that reports 5.1 and 7.1,
    // and true in the next check overrules a mono variant.
    EXPECT_FALSE(
        PluginChannels::supportsMultichannel(plugin("Foo"), Entries{std::nullopt, false}, {"5.1", "7.1"}));
    EXPECT_TRUE(PluginChannels::supportsMultichannel(plugin("Foo Mono"), Entries{std::nullopt, true}, {}));
    EXPECT_TRUE(PluginChannels::supportsMultichannel(plugin("Foo"), Entries{}, {"Stereo", "5.1"}));
    EXPECT_FALSE(PluginChannels::supportsMultichannel(plugin("Foo"), Entries{}, {"Mono", "Stereo"}));
    // Layouts entered by the user silence the surround word in the name. That word decides only
    // when nothing better is known, as in the next check.
    EXPECT_FALSE(PluginChannels::supportsMultichannel(plugin("Foo Surround"),
                                                      Entries{Layouts{"Stereo"}, std::nullopt}, {}));
    EXPECT_TRUE(PluginChannels::supportsMultichannel(plugin("Foo Surround"), Entries{}, {}));
    // A mono build narrows the host list to Mono, so its 5.1 entry does not count.
    EXPECT_FALSE(PluginChannels::supportsMultichannel(plugin("Foo Mono"), Entries{}, {"Mono", "5.1"}));
}

TEST(PluginChannels, FilterMatches) {
    struct Case {
        const char* name;
        Entries details;
        Layouts host;
        Matches expected;
    };
    // Empty braces mean that the user entered nothing or the host reported nothing. In the last
    // row only the filter for all channels matches: the flag rules out multichannel, and the
    // surround name still rules out mono and stereo.
    const Case cases[] = {
        // No channel knowledge: mono and stereo, unless the name sounds like surround.
        {"Foo", {}, {}, {true, true, true, false}},
        {"Foo Surround", {}, {}, {true, false, false, true}},
        {"Foo Atmos", {}, {}, {true, false, false, true}},
        {"Verb 5.1", {}, {}, {true, false, false, true}},
        {"Verb 7.1.4", {}, {}, {true, false, false, true}},
        // The user's entries decide, whatever the name or variant.
        {"Foo Surround", {Layouts{"Stereo"}, std::nullopt}, {}, {true, false, true, false}},
        {"Foo Mono", {Layouts{"Stereo"}, std::nullopt}, {}, {true, false, true, false}},
        // Variants without layouts.
        {"Foo Mono", {}, {}, {true, true, false, false}},
        {"Foo (Stereo)", {}, {}, {true, false, true, false}},
        {"Foo (Mono to Stereo)", {}, {}, {true, true, false, false}},
        // Host layouts, narrowed by the variant.
        {"Foo", {}, {"Mono", "Stereo", "5.1"}, {true, true, true, true}},
        {"Foo (Stereo)", {}, {"Mono", "Stereo"}, {true, false, true, false}},
        {"Foo", {}, {"5.1"}, {true, false, false, true}},
        // A manual multichannel flag with nothing else known rules out mono and stereo.
        {"Foo", {std::nullopt, true}, {}, {true, false, false, true}},
        {"Foo Surround", {std::nullopt, false}, {}, {true, false, false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesOf(plugin(c.name), c.details, c.host), c.expected) << c.name;
}

TEST(PluginChannels, DetailsRecordsGiveTheUserEntries) {
    // Only the track formats and the multichannel flag become user entries; the note is there to
    // show that other fields have no effect.
    PluginDetails details;
    details.notes = "unrelated";
    details.trackFormats = Layouts{"Stereo"};
    details.manualMultichannel = true;
    const std::optional<PluginDetails> none;

    // A missing record is no entries at all, just like an empty one.
    EXPECT_EQ(matchesOf(plugin("Foo Surround"), PluginChannels::entries(none), {}),
              (Matches{true, false, false, true}));
    EXPECT_TRUE(PluginChannels::matches(Filter::mono, plugin("Foo"), none, {}));
    EXPECT_TRUE(PluginChannels::matches(Filter::mono, plugin("Foo"), PluginDetails{}, {}));
    EXPECT_EQ(PluginChannels::knownLayouts(plugin("Foo Mono"), none, {"Mono", "Stereo"}), Layouts{"Mono"});

    // The entered "Stereo" beats the mono variant, so the stereo filter matches and the mono
    // filter does not. The two checks pass the record plain and wrapped in an optional, so both
    // forms are covered.
    EXPECT_TRUE(PluginChannels::matches(Filter::stereo, plugin("Foo Mono"), details, {}));
    EXPECT_FALSE(PluginChannels::matches(Filter::mono, plugin("Foo Mono"), std::optional(details), {}));
    // The flag is true but "Stereo" is the only layout entered, so "Mehrkanal" is added. The check
    // after it drops "Stereo" and leaves just that.
    EXPECT_EQ(PluginChannels::knownLayouts(plugin("Foo"), details, {}), (Layouts{"Stereo", "Mehrkanal"}));
    EXPECT_EQ(PluginChannels::multichannelLayouts(plugin("Foo"), std::optional(details), {}),
              Layouts{"Mehrkanal"});
    // With the flag now false the host's 5.1 no longer counts, whereas without a record the same
    // host list is enough.
    details.manualMultichannel = false;
    EXPECT_FALSE(PluginChannels::supportsMultichannel(plugin("Foo"), details, {"5.1"}));
    EXPECT_TRUE(PluginChannels::supportsMultichannel(plugin("Foo"), none, {"5.1"}));
}
