#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Web/ProductPage.h"

#include <gtest/gtest.h>
#include <set>

using namespace qel;

namespace {

using Names = std::vector<std::string>;
using C = PluginCategory;
using Functions = std::vector<PluginCategory>;

Plugin plugin(std::string name, std::string manufacturer) {
    Plugin p;
    p.name = std::move(name);
    p.manufacturer = std::move(manufacturer);
    return p;
}

Plugin withBundle(Plugin p, std::string bundleID) {
    p.installations.emplace_back("/Library/Audio/Plug-Ins/Components/" + p.name + ".component",
                                 PluginFormat::au, "1.0", std::move(bundleID),
                                 std::vector<std::string>{"arm64"});
    return p;
}

// The row of the hint found, -1 for none.
int rowOf(const std::optional<ProductHint>& hint) {
    if (!hint)
        return -1;
    const auto& all = ProductHints::all();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == *hint)
            return static_cast<int>(i);
    return -2;
}

} // namespace

TEST(ProductHints, TablesHoldStoredNamesAndPublicAddresses) {
    EXPECT_EQ(
        ProductHints::categories(),
        (Names{"EQ", "Dynamik", "Harmonics", "Distortion", "Reverb", "Delay", "Modulation", "Instrument",
               "MIDI", "Monitoring", "Restaurierung", "Analyse", "Effekt", "System", "Sonstiges"}));
    const auto& all = ProductHints::all();
    ASSERT_EQ(all.size(), 19u);
    const std::set<std::string> stored(ProductHints::categories().begin(), ProductHints::categories().end());
    for (const auto& hint : all) {
        EXPECT_FALSE(hint.names.empty());
        EXPECT_TRUE(stored.count(hint.category)) << hint.category;
        EXPECT_TRUE(ProductPage::publicURL(hint.website)) << hint.website;
        EXPECT_TRUE(ProductPage::publicURL(hint.updates)) << hint.updates;
    }
    EXPECT_EQ(all[0].names, (Names{"SYS AlgoVerb", "SYSTEM AlgoVerb"}));
    EXPECT_EQ(all[0].vendor, "HOFA");
    EXPECT_TRUE(all[0].note->starts_with("Der öffentliche Preis betrifft die Vollversion."));
    EXPECT_EQ(all[13].vendor, std::nullopt);
    EXPECT_EQ(all[18].category, "MIDI");
    EXPECT_EQ(all[1].note, std::nullopt);
}

TEST(ProductHints, HintByNameAndMaker) {
    struct Case {
        const char* name;
        const char* manufacturer;
        int row;
    };
    const Case cases[] = {
        {"API 560", "Waves", 1},
        {"API-560", "Waves Audio", 1}, // maker alias
        {"API 560", "Sonnox", -1},     // the row names its maker
        {"A1TriggerGate", "Whoever", 13},
        {"A1TriggerGate", "", 13},
        {"API-550B (s)", "Waves", 9},
        {"api 550", "WAVES", 9},
        {"Space Replicator", "LEWITT", 14},
        {"Space Replicator 2", "LEWITT", 14},
        {"Space Replicator Free", "LEWITT", 15},
        {"Goyo", "Supertone", 17},
        {"GOYO", "Supertone Inc", -1}, // maker keys compare exactly
        {"Pultec EQH-2", "Avid", 12},
        {"Pultec EQH-2", "Digidesign", -1},
        {"Something Else", "Waves", -1},
    };
    for (const auto& c : cases) {
        Plugin p = plugin(c.name, c.manufacturer);
        EXPECT_EQ(rowOf(ProductHints::hint(p, c.name)), c.row) << c.name << " / " << c.manufacturer;
    }
}

TEST(ProductHints, HintByResearchNameAndLowestRow) {
    // Found only under its research name.
    EXPECT_EQ(rowOf(ProductHints::hint(plugin("Celestial ZL", "Acustica Audio"), "Celestial")), 4);
    EXPECT_EQ(rowOf(ProductHints::hint(plugin("Waves API 560 Stereo", "Waves"), "API 560")), 1);
    EXPECT_EQ(rowOf(ProductHints::hint(plugin("Unrelated", "Waves"), "Unrelated")), -1);
    // Both names fit: the lower row wins.
    EXPECT_EQ(rowOf(ProductHints::hint(plugin("Space Replicator Free", "LEWITT"), "Space Replicator")), 14);

    // With the plug-in's own research name: every member of the Celestial family gets the row.
    for (const char* name : {"Celestial ZL", "Celestial 2 Stereo", "Celestial MB"})
        EXPECT_EQ(rowOf(ProductHints::hint(plugin(name, "Acustica Audio"))), 4) << name;
    EXPECT_EQ(rowOf(ProductHints::hint(plugin("Waves API 560", "Waves"))), 1);
    EXPECT_EQ(rowOf(ProductHints::hint(plugin("API 560", "Sonnox"))), -1);
}

TEST(ProductHints, KnownFunctionsOfFixedRules) {
    struct Case {
        const char* name;
        const char* manufacturer;
        Functions expected;
    };
    const Case cases[] = {
        {"KD-1 Kinetic Drive", "McDSP", {C::harmonics, C::distortion}},
        {"APB DC-2 Dual Compressor", "McDSP", {C::dynamics, C::eq, C::harmonics}},
        {"KD-1 Kinetic Drive", "Sonnox", {}},
        {"Celestial ZL", "Acustica Audio", {C::eq, C::dynamics, C::harmonics, C::distortion}},
        {"API 560", "Waves", {C::eq}},
        {"Clarity Vx Pro (s)", "Waves", {C::restoration}},
        {"Clarity Vx Pro Stereo", "Waves", {C::restoration}},
        {"Clarity Vx Pro", "Waves", {C::restoration}},
        {"X-Noise (m)", "Waves Audio", {C::restoration}},
        {"W43", "Waves", {C::restoration}},
        {"SSL Comp Stereo", "Waves", {}}, // no name rules for this maker
        {"Brusfri", "Waves", {}},
        {"RX 10 Breath Control", "iZotope", {C::restoration}},
        {"RX Breath Control Mono", "iZotope", {C::restoration}},
        {"RX 10 Breath Control Pro", "iZotope", {}},
        {"Brusfri", "Klevgrand", {C::restoration}},
        {"Brusfri 2", "Klevgrand", {}},
        {"Saturn 2", "FabFilter", {C::harmonics, C::distortion}},
        {"Pro-Q 3", "FabFilter", {}},
        {"Saturn 2", "Acme", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProductHints::knownFunctions(plugin(c.name, c.manufacturer), c.name), c.expected)
            << c.name << " / " << c.manufacturer;
}

TEST(ProductHints, VerifiedFunctionProfiles) {
    auto kd1 =
        ProductHints::verifiedFunctionProfile(plugin("KD-1 Kinetic Drive", "McDSP"), "KD-1 Kinetic Drive");
    ASSERT_TRUE(kd1);
    EXPECT_EQ(kd1->functions, (Functions{C::harmonics, C::distortion}));
    EXPECT_TRUE(kd1->summary.starts_with("Analoge Sättigung und Obertöne,"));
    EXPECT_TRUE(ProductPage::publicURL(kd1->source.text));

    auto dc2 = ProductHints::verifiedFunctionProfile(plugin("x", "mcdsp"), "DC2 Dual Comp");
    ASSERT_TRUE(dc2);
    EXPECT_EQ(dc2->functions, (Functions{C::dynamics, C::eq, C::harmonics}));
    EXPECT_TRUE(dc2->summary.ends_with("eine einstellbare analoge Sättigungsstufe."));
    EXPECT_NE(dc2->source, kd1->source);

    EXPECT_FALSE(
        ProductHints::verifiedFunctionProfile(plugin("KD-1 Kinetic Drive", "Waves"), "KD-1 Kinetic Drive"));
    EXPECT_FALSE(ProductHints::verifiedFunctionProfile(plugin("KD-1 Kinetic Drive", "McDSP"), "KD-1"));
    EXPECT_TRUE(ProductHints::verifiedFunctionProfile(plugin("KD-1 Kinetic Drive", "McDSP")));
}

TEST(ProductHints, FamilyNameOfCelestialPlugins) {
    struct Case {
        Plugin plugin;
        bool celestial;
    };
    const Case cases[] = {
        {plugin("Celestial ZL", "Acustica Audio"), true},
        {plugin("Celestial 2 Stereo", "Acustica"), true},
        {plugin("Acustica Audio Celestial MB", "Acustica Audio"), true},
        {plugin("AcusticaAudio Celestial MB", "Someone"), true}, // named for the maker
        {plugin("Celestial ZL x64", "Acustica Audio"), true},
        {plugin("Celestial Mastering Edition", "Acustica Audio"), true},
        {plugin("Celestial", "Acustica Audio"), true},
        {plugin("Celestial Pre", "Acustica Audio"), false},
        {plugin("Ash", "Acustica Audio"), false},
        {plugin("Celestial", "Sonnox"), false},
        {withBundle(plugin("Celestial", "Sonnox"), "com.Acustica.celestial"), true},
        {withBundle(plugin("Celestial", "Sonnox"), "com..AcusticAudio.celestial"), true},
        {withBundle(plugin("Celestial", "Sonnox"), "com.acusticaaudiox.celestial"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProductHints::familyName(c.plugin),
                  c.celestial ? std::optional<std::string>("Celestial") : std::nullopt)
            << c.plugin.name << " / " << c.plugin.manufacturer;
}

TEST(ProductHints, CategoriesInOrderOfPrecedence) {
    auto details = [](std::optional<Names> categories, std::optional<std::string> category,
                      std::optional<Names> proTools) {
        PluginDetails d;
        d.categories = std::move(categories);
        d.category = std::move(category);
        d.proToolsCategories = std::move(proTools);
        return d;
    };
    auto scanned = [](Plugin p, std::optional<Names> categories, std::optional<std::string> category) {
        p.categories = std::move(categories);
        p.category = std::move(category);
        return p;
    };
    Plugin bridge = plugin("Bridge Host", "Acme");
    bridge.installations.emplace_back("/x", PluginFormat::au, "", "com.acme.bridge",
                                      std::vector<std::string>{});
    bridge.installations.back().isBundleReference = true;

    struct Case {
        const char* label;
        Plugin plugin;
        PluginDetails details;
        Names expected;
    };
    const Case cases[] = {
        // The user's list, canonical; English names resolve, unknown names become "Sonstiges".
        {"user list",
         plugin("Saturn 2", "FabFilter"),
         details(Names{"Dynamics", "EQ"}, "Reverb", Names{"Delay"}),
         {"EQ", "Dynamik"}},
        {"unknown user name", plugin("Foo", "Acme"), details(Names{"Quatsch"}, {}, {}), {"Sonstiges"}},
        // Fixed rules, in the rule's order; the user's single category keeps Pro Tools out.
        {"profile, single category",
         plugin("KD-1 Kinetic Drive", "McDSP"),
         details({}, "Reverb", Names{"Dynamik"}),
         {"Harmonics", "Distortion"}},
        {"profile and Pro Tools",
         plugin("KD-1 Kinetic Drive", "McDSP"),
         details({}, {}, Names{"Dynamik"}),
         {"Harmonics", "Distortion", "Dynamik"}},
        {"rule order kept",
         plugin("DC-2 Dual Compressor", "McDSP"),
         details({}, {}, Names{"Reverb", "EQ"}),
         {"Dynamik", "EQ", "Harmonics", "Reverb"}},
        {"empty user list",
         plugin("Saturn 2", "FabFilter"),
         details(Names{}, {}, {}),
         {"Harmonics", "Distortion"}},
        {"Waves restoration", plugin("Clarity Vx Pro (m)", "Waves"), PluginDetails{}, {"Restaurierung"}},
        // The user's single category.
        {"single category", plugin("Foo", "Acme"), details({}, "Reverb", Names{"Dynamik"}), {"Reverb"}},
        {"single unknown category", plugin("Foo", "Acme"), details({}, "Hall", {}), {"Sonstiges"}},
        // Hints, joined by Pro Tools.
        {"hint", plugin("Pultec EQP-1A", "Avid"), PluginDetails{}, {"EQ"}},
        {"hint and Pro Tools",
         plugin("Pultec EQP-1A", "Avid"),
         details({}, {}, Names{"Dynamik"}),
         {"EQ", "Dynamik"}},
        {"generic hint gives way",
         plugin("GTR3 Stomps", "Waves"),
         details({}, {}, Names{"Dynamik"}),
         {"Dynamik"}},
        {"generic hint", plugin("GTR3 Stomps", "Waves"), PluginDetails{}, {"Effekt"}},
        // Generic, misspelt and system Pro Tools entries do not count.
        {"Pro Tools filter",
         plugin("Pultec EQP-1A", "Avid"),
         details({}, {}, Names{"Effekt", "dynamik", "System", "Sonstiges", "Reverb"}),
         {"EQ", "Reverb"}},
        // Restoration terms in the name.
        {"restoration term",
         plugin("Acme De-Noise", "Acme"),
         details({}, {}, Names{"Reverb"}),
         {"Reverb", "Restaurierung"}},
        // The scanner's list, with Harmonics for a distortion whose name says so.
        {"scanner list",
         scanned(plugin("Warm Exciter", "Acme"), Names{"Distortion", "Effekt"}, {}),
         PluginDetails{},
         {"Harmonics", "Distortion"}},
        {"scanner list only",
         scanned(plugin("Foo", "Acme"), Names{"Distortion", "Delay"}, "Reverb"),
         PluginDetails{},
         {"Distortion", "Delay"}},
        {"generic scanner list",
         scanned(plugin("Tape Delay", "Acme"), Names{"Effekt", "Sonstiges"}, {}),
         PluginDetails{},
         {"Delay"}},
        // The scanner's single category, unless generic.
        {"scanner category",
         scanned(plugin("Foo", "Acme"), {}, "Reverb"),
         details({}, {}, Names{"Delay"}),
         {"Reverb", "Delay"}},
        {"generic scanner category",
         scanned(plugin("Foo", "Acme"), {}, "Effekt"),
         details({}, {}, Names{"Dynamik"}),
         {"Dynamik"}},
        {"generic category only",
         scanned(plugin("Foo", "Acme"), {}, "Effekt"),
         details({}, {}, Names{"Effekt"}),
         {"Effekt"}},
        // Name rules, then Pro Tools alone, then the fallback.
        {"name rules", plugin("Tape Delay", "Acme"), PluginDetails{}, {"Delay"}},
        {"Pro Tools alone", plugin("Foo", "Acme"), details({}, {}, Names{"Reverb", "EQ"}), {"EQ", "Reverb"}},
        {"nothing", plugin("Foo", "Acme"), PluginDetails{}, {"Effekt"}},
        {"nothing, system component", bridge, PluginDetails{}, {"System"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProductHints::categories(c.plugin, c.details, c.plugin.name), c.expected) << c.label;
        EXPECT_EQ(ProductHints::category(c.plugin, c.details), c.expected.front()) << c.label;
    }
}

TEST(ProductHints, SearchAddressQueriesMakerAndName) {
    URL url = ProductHints::searchURL(plugin("API 560", "Waves"));
    EXPECT_TRUE(ProductPage::publicURL(url.text));
    ASSERT_TRUE(url.query);
    EXPECT_EQ(*url.query, "q=Waves%20API%20560%20plugin%20official");
    EXPECT_EQ(text::percentDecoded(url.query->substr(2)), "Waves API 560 plugin official");

    // Whatever the names hold stays inside the one query value.
    URL odd = ProductHints::searchURL(plugin("Räum & Hall #2", "A=B"));
    EXPECT_EQ(odd.fragment, std::nullopt);
    EXPECT_EQ(odd.query->find_first_of("&#="), 1u);
    EXPECT_EQ(text::percentDecoded(odd.query->substr(2)), "A=B Räum & Hall #2 plugin official");
}
