/*
 * Checks how a plug-in name splits into a product and a channel variant, and what is built on that
 * split. A small builder makes plug-in records, which go first through the parser for common names
 * and for makers with their own markers. The parser is then compared with its two steps, taking
 * the product name and splitting it by the maker's pattern. The later tests use the same names to
 * check artwork keys, short names and a selection that lists a variant product once.
 */
#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Classification/PluginGrouping.h"

#include <gtest/gtest.h>
#include <optional>

using namespace qel;

namespace {

const std::string mono = "Mono", stereo = "Stereo", monoToStereo = "Mono \u2192 Stereo";

// The default is a single Audio Unit, so a test that depends on a VST build has to ask for one.
// Pass several formats to get one installation per format.
Plugin plugin(std::string name, std::string manufacturer,
              std::vector<PluginFormat> formats = {PluginFormat::au}) {
    Plugin p;
    p.name = std::move(name);
    p.manufacturer = std::move(manufacturer);
    // Built from the members because the parameters have already been moved from. Two calls with
    // the same name and maker therefore give the same id.
    p.id = p.manufacturer + "/" + p.name;
    for (auto f : formats)
        p.installations.emplace_back("/Library/" + p.id + "." + rawValue(f), f, "1.0", "com.example",
                                     std::vector<std::string>{"arm64"});
    return p;
}

std::vector<std::string> namesOf(const std::vector<Plugin>& plugins) {
    std::vector<std::string> out;
    for (const auto& p : plugins)
        out.push_back(p.name);
    return out;
}

} // namespace

TEST(ChannelVariants, ParsesChannelSuffixes) {
    struct Case {
        const char* manufacturer;
        const char* name;
        std::optional<ChannelVariants::Variant> variant;
    };
    using V = ChannelVariants::Variant;
    // A bare word needs white space before it, so "FooMono" is no variant, while brackets may
    // touch the name, as in "Foo(MONO)". Something must be left in front of the suffix: "Mono" and
    // "Acme Mono" give nothing, since the maker's name is dropped first. The one-letter forms and
    // the bare two-word forms count for Waves, but not for Acme.
    const Case cases[] = {
        {"Acme", "Foo Mono", V{"Foo", mono}},
        {"Acme", "Foo mono", V{"Foo", mono}},
        {"Acme", "Foo (Mono)", V{"Foo", mono}},
        {"Acme", "Foo(MONO)", V{"Foo", mono}},
        {"Acme", "Foo (Stereo)", V{"Foo", stereo}},
        {"Acme", "Foo \t Stereo", V{"Foo", stereo}},
        {"Acme", "Foo (Mono to Stereo)", V{"Foo", monoToStereo}},
        {"Acme", "Foo (mono-stereo)", V{"Foo", monoToStereo}},
        {"Acme", "Foo (Mono Stereo)", V{"Foo", monoToStereo}},
        {"Acme", "Foo (Mono - to - Stereo)", V{"Foo", monoToStereo}},
        {"Acme", "Foo Mono Stereo", V{"Foo Mono", stereo}}, // only the bare last word
        {"Acme", "Foo (m)", std::nullopt},
        {"Acme", "Foo (s)", std::nullopt},
        {"Acme", "Foo (mono/stereo)", std::nullopt},
        {"Acme", "FooMono", std::nullopt},
        {"Acme", "Mono", std::nullopt},
        {"Acme", "Stereo", std::nullopt},
        {"Acme", "(Mono)", std::nullopt},
        {"Acme", "Foo Monophonic", std::nullopt},
        {"Acme", "Acme Mono", std::nullopt}, // the product name is just "Mono"
        {"Acme", "Acme Foo VST3 (Stereo)", V{"Foo", stereo}},
        {"Waves", "C4 (m)", V{"C4", mono}},
        {"Waves", "C4 (s)", V{"C4", stereo}},
        {"Waves", "C4 (m->s)", V{"C4", monoToStereo}},
        {"Waves", "C4 (m \u2192 s)", V{"C4", monoToStereo}},
        {"Waves Audio", "C4 (M - > S)", std::nullopt}, // the arrow is one token
        {"Waves Audio", "C4 (mono / stereo)", V{"C4", monoToStereo}},
        {"Waves", "C4 Mono Stereo", V{"C4", monoToStereo}},
        {"Waves", "C4 mono-stereo", V{"C4", monoToStereo}},
        {"Waves", "C4 Mono to Stereo", V{"C4", monoToStereo}},
        {"Waves", "Waves C4 Stereo", V{"C4", stereo}},
    };
    // The table lists the maker first, whereas plugin() takes the name first. Both are printed,
    // because several rows share a name or a maker.
    for (const auto& c : cases)
        EXPECT_EQ(ChannelVariants::parse(plugin(c.name, c.manufacturer)), c.variant)
            << c.manufacturer << " | " << c.name;
}

TEST(ChannelVariants, UniversalAudioMarksMonoOnlyWithAVSTBuild) {
    using V = ChannelVariants::Variant;
    // Three things must come together: a spelling of the maker, the "(m)" marker and a VST among
    // the formats.
    EXPECT_EQ(ChannelVariants::parse(plugin("Foo (m)", "UAD", {PluginFormat::vst})), (V{"Foo", mono}));
    EXPECT_EQ(
        ChannelVariants::parse(plugin("Foo  (M)", "Universal Audio", {PluginFormat::au, PluginFormat::vst})),
        (V{"Foo", mono}));
    // Without a VST the marker means nothing here, and the common pattern does not know "(m)"
    // either, so the result is empty.
    EXPECT_EQ(ChannelVariants::parse(plugin("Foo (m)", "uaudio", {PluginFormat::au, PluginFormat::aax})),
              std::nullopt);
    EXPECT_EQ(ChannelVariants::parse(plugin("Foo (m)", "Acme", {PluginFormat::vst})), std::nullopt);
    // The marker alone leaves an empty product, which this rule keeps.
    EXPECT_EQ(ChannelVariants::parse(plugin("(m)", "UAD", {PluginFormat::vst})), (V{"", mono}));
    // Other suffixes of Universal Audio follow the common pattern.
    EXPECT_EQ(ChannelVariants::parse(plugin("Foo Stereo", "UAD", {PluginFormat::au})), (V{"Foo", stereo}));
}

// Names are spared the pattern when they cannot match it; the endings at that border give what
// the pattern itself gives.
TEST(ChannelVariants, ParseAgreesWithThePatternAtEveryEnding) {
    const char* names[] = {"Foo Mono",       "Foo MONO",        "Foo Stereo\n", "Foo (Stereo)\r\n",
                           "Foo Stereo\r",   "Foo Mono\f",      "Foo Mono\v",   "Foo Stereo\u2028",
                           "Foo Mono\u0085", "Foo \u017Ftereo", "Foo (m)",      "Foo (s)\n",
                           "Foo Mon",        "Foo Monos",       "Foo Stereo ",  "Foo Stereo\t",
                           "Foo (Mono) x",   "Foo Mon\u00f6",   "Foo",          "o"};
    for (const char* maker : {"Acme", "Waves"})
        for (const char* name : names) {
            const Plugin p = plugin(name, maker);
            // Must mirror the choice parse() makes by maker. With the wrong pattern "Foo (m)"
            // would differ, since only the Waves pattern accepts it.
            const auto& pattern = std::string(maker) == "Waves" ? ChannelVariants::wavesSuffix()
                                                                : ChannelVariants::channelSuffix();
            // The expected value is computed, not written down, so this proves agreement between
            // the two routes and not which endings match. Expected results belong in the table of
            // ParsesChannelSuffixes.
            EXPECT_EQ(ChannelVariants::parse(p),
                      ChannelVariants::split(PluginGrouping::productName(p), pattern))
                << maker << " | " << name;
        }
}

TEST(ChannelVariants, SplitNeedsTheSuffixAtTheVeryEnd) {
    // split() does not trim the end of its input, so one trailing space is enough to lose the
    // match.
    EXPECT_EQ(ChannelVariants::split("Foo Mono ", ChannelVariants::channelSuffix()), std::nullopt);
    EXPECT_EQ(ChannelVariants::split("Foo (Mono) ", ChannelVariants::wavesSuffix()), std::nullopt);
    // White space at the start and before the suffix is removed from the product, while the space
    // inside "Foo Bar" stays.
    EXPECT_EQ(ChannelVariants::split("  Foo Bar  (s)", ChannelVariants::wavesSuffix()),
              (ChannelVariants::Variant{"Foo Bar", stereo}));
    EXPECT_EQ(ChannelVariants::split("H-Delay Stereo", ChannelVariants::wavesSuffix()),
              (ChannelVariants::Variant{"H-Delay", stereo}));
}

TEST(ChannelVariants, ArtworkKeyIsSharedByVariantsAndTheirPlainProduct) {
    // The expected key comes from the maker "Waves" and the loop uses "Waves Audio", so both
    // spellings must lead to the same key as well.
    const std::string key = PluginGrouping::key(plugin("C4", "Waves"));
    EXPECT_EQ(key, "waves:c4");
    for (const char* name : {"C4", "C4 (m)", "C4 (s)", "C4 (m->s)", "Waves C4 Stereo", "C4 AAX (m)"})
        EXPECT_EQ(ChannelVariants::artworkKey(plugin(name, "Waves Audio")), key) << name;
    // For Acme "(m)" is no variant, so its letter stays in the key and the artwork is not shared
    // with a plain "Foo".
    EXPECT_EQ(ChannelVariants::artworkKey(plugin("Foo (m)", "Acme")), "acme:foom");
}

TEST(ChannelVariants, QuickNameIsTheVariantProductOrTheFullName) {
    EXPECT_EQ(ChannelVariants::quickName(plugin("Foo (Stereo)", "Acme")), "Foo");
    EXPECT_EQ(ChannelVariants::quickName(plugin("Acme Foo Mono", "Acme")), "Foo");
    // Without a variant the name comes back untouched, maker included. It is not shortened to
    // "Bar", although "Acme Foo Mono" above becomes "Foo".
    EXPECT_EQ(ChannelVariants::quickName(plugin("Acme Bar", "Acme")), "Acme Bar");
}

TEST(ChannelVariants, QuickSelectionKeepsOneEntryPerVariantProduct) {
    // The first member in input order stays under its own full name, so "Foo Stereo" is dropped
    // and the order of the rest is kept.
    EXPECT_EQ(namesOf(ChannelVariants::quickSelection(
                  {plugin("Foo Mono", "Acme"), plugin("Foo Stereo", "Acme"), plugin("Bar", "Acme")})),
              (std::vector<std::string>{"Foo Mono", "Bar"}));
    // A plain product joins its variants: "Foo" comes first here and displaces "Foo Mono".
    EXPECT_EQ(namesOf(ChannelVariants::quickSelection({plugin("Foo", "Acme"), plugin("Foo Mono", "Acme")})),
              (std::vector<std::string>{"Foo"}));
    // Products are told apart by maker too, so equal names from two makers both stay.
    EXPECT_EQ(
        namesOf(ChannelVariants::quickSelection({plugin("Foo Mono", "Acme"), plugin("Foo Mono", "Other")})),
        (std::vector<std::string>{"Foo Mono", "Foo Mono"}));
    // Plain duplicates without any variant of their product are left alone.
    const std::vector<Plugin> plain{plugin("Bar", "Acme"), plugin("Bar", "Acme"), plugin("Baz", "Acme")};
    EXPECT_EQ(ChannelVariants::quickSelection(plain), plain);
    // A variant elsewhere in the list does not cause the two "Bar" entries to merge. "Foo
    // (Stereo)" goes because "Foo Mono" already stands for the same product, whichever way the
    // suffix is written.
    EXPECT_EQ(
        namesOf(ChannelVariants::quickSelection({plugin("Bar", "Acme"), plugin("Foo Mono", "Acme"),
                                                 plugin("Bar", "Acme"), plugin("Foo (Stereo)", "Acme")})),
        (std::vector<std::string>{"Bar", "Foo Mono", "Bar"}));
    EXPECT_TRUE(ChannelVariants::quickSelection({}).empty());
}
