/*
 * Pins down how plug-in categories are stored, displayed and guessed. Categories can be derived
 * from a host's category text, from a plug-in's name and maker, or from a loosely written label,
 * and each route has its own rules for precedence and for text it cannot place. The last tests
 * cover stored category lists: how a selection edits them and how a filter is matched against
 * them.
 */
#include "PluginCore/Model/PluginCategory.h"

#include <gtest/gtest.h>
#include <unordered_set>

using namespace qel;
using C = PluginCategory;
using Categories = std::vector<PluginCategory>;
using Texts = std::vector<std::string>;

TEST(PluginCategory, RawValuesTitlesAndAbbreviationsInDeclarationOrder) {
    Texts raws, titles, abbreviations;
    for (auto c : category::allCases) {
        raws.push_back(rawValue(c));
        titles.push_back(category::title(c));
        abbreviations.push_back(category::abbreviation(c));
        // Converting to the raw value and back must return the same case, otherwise stored
        // categories could not be read again.
        EXPECT_EQ(pluginCategoryFromRaw(rawValue(c)), c);
    }
    // These are the stored texts and partly differ from the titles: index 1 is stored as "Dynamik"
    // but titled "Dynamics". Changing one would stop existing data from being recognised.
    EXPECT_EQ(raws, (Texts{"EQ", "Dynamik", "Harmonics", "Distortion", "Reverb", "Delay", "Modulation",
                           "Instrument", "MIDI", "Monitoring", "Restaurierung", "Analyse", "Effekt", "System",
                           "Sonstiges"}));
    EXPECT_EQ(titles[1], "Dynamics");
    EXPECT_EQ(titles[10], "Audio-Restaurierung");
    EXPECT_EQ(abbreviations, (Texts{"EQ", "DYN", "HARM", "DIST", "REV", "DLY", "MOD", "INST", "MIDI", "MON",
                                    "REST", "ANL", "FX", "SYS", "SONST"}));
    EXPECT_EQ(category::studioFilters.back(), C::restoration);
    // Only 11 of the 15 cases are offered as studio filters, with restoration placed last.
    EXPECT_EQ(category::studioFilters.size(), 11u);

    // Only the exact stored text constructs a category.
    EXPECT_EQ(pluginCategoryFromRaw("dynamik"), std::nullopt);
    EXPECT_EQ(pluginCategoryFromRaw("Dynamics"), std::nullopt);
    EXPECT_EQ(pluginCategoryFromRaw(""), std::nullopt);

    // Hashing follows the raw value, so every case hashes apart from the others.
    std::unordered_set<PluginCategory> set(category::allCases.begin(), category::allCases.end());
    EXPECT_EQ(set.size(), 15u);
    EXPECT_EQ(std::hash<PluginCategory>{}(C::eq), std::hash<std::string>{}("EQ"));
}

TEST(PluginCategory, FromVSTTakesTheFirstRuleThatApplies) {
    struct Case {
        const char* text;
        std::optional<PluginCategory> expected;
    };
    // The word fx is the weakest rule and applies only when nothing more specific does:
    // "Fx|Spatial" is an effect, while "Spatial" alone gives no category. Saturation counts as
    // distortion here, although the function that collects every match also reports harmonics for
    // it.
    const Case cases[] = {
        {"Fx|Dynamics|EQ", C::eq}, // eq before dynamics
        {"Fx|Saturation", C::distortion},
        {"Instrument|Synth", C::instrument},
        {"Fx|EQ|Instrument", C::instrument}, // instrument words win over everything
        {"Fx|De-Noise|EQ", C::restoration},  // restoration before eq
        {"Fx|Restoration", C::restoration},
        {"Fx|Compressor", C::dynamics},
        {"Fx|Exciter", C::harmonics},
        {"Fx|Reverb", C::reverb},
        {"Fx|Delay", C::delay},
        {"Fx|Phaser", C::modulation},
        {"Fx|Analyzer", C::analysis},
        {"Fx|Spatial", C::effect},
        {"Fx", C::effect},
        {"Spatial", std::nullopt},
        {"", std::nullopt},
        {"Fx|Equalizer", C::effect},   // fromVST knows only the word eq
        {"FX|EQ", C::eq},              // words are lower-cased
        {"Fx|Synthesizer", C::effect}, // whole words only
    };
    for (const auto& c : cases)
        EXPECT_EQ(category::fromVST(c.text), c.expected) << c.text;
}

TEST(PluginCategory, AllFromVSTCollectsInTableOrderAndBlanksRestorationWords) {
    struct Case {
        const char* text;
        Categories expected;
    };
    // For "Fx|De-Reverb|EQ" the restoration term is blanked first, so its "Reverb" cannot match.
    // The table then finds eq, restoration is appended, and fx is ignored because the list is no
    // longer empty.
    const Case cases[] = {
        {"Fx|Dynamics|EQ", {C::eq, C::dynamics}},
        {"Fx|Instrument|Synth", {C::instrument}},
        {"Fx|Saturation", {C::harmonics, C::distortion}},
        {"Fx", {C::effect}},
        {"Fx|Spatial", {C::effect}},
        {"Spatial", {}},
        {"", {}},
        // The restoration word is blanked, and fx adds nothing to a non-empty list.
        {"Fx|Restoration", {C::restoration}},
        // "De-Reverb" is a restoration term and so no reverb; the table runs before restoration.
        {"Fx|De-Reverb|EQ", {C::eq, C::restoration}},
        // Table order, not declaration order: instrument before eq, analysis after monitoring.
        {"Meter|EQ|Synth|Monitoring|MIDI", {C::instrument, C::eq, C::midi, C::monitoring, C::analysis}},
        {"Echo|Chorus|Overdrive|Deesser", {C::dynamics, C::distortion, C::delay, C::modulation}},
        {"Noise Reduction2", {C::restoration}}, // digits after a term still count
    };
    for (const auto& c : cases)
        EXPECT_EQ(category::allFromVST(c.text), c.expected) << c.text;
}

TEST(PluginCategory, RestorationTermsRecogniseTheToolFamilies) {
    // Case does not matter, and the parts of a term may be joined or separated by a space, hyphen
    // or other punctuation. Dialogue matches with isolate or extract, in either order.
    const char* restoration[] = {
        "RX De-click",      "Denoiser",          "de noising",     "DeReverberation",  "De-Plosive",
        "Noise Suppressor", "Dialogue: Isolate", "dialog.extract", "Extract Dialogue", "Spectral Repair",
        "Audio-Repair",     "RESTAURIERUNG",     "DeBleed3"};
    for (auto text : restoration)
        EXPECT_EQ(category::fromVST(text), C::restoration) << text;
    // Inside a longer word the term does not count.
    const char* others[] = {"Codeclick", "Noisereduction", "Dialogue Editor", "Repair"};
    // "Codeclick" contains the letters of "declick" but does not start a word with them.
    // "Dialogue" and "Repair" need a suitable partner word. The check passes for any other
    // category and also for no category.
    for (auto text : others)
        EXPECT_NE(category::fromVST(text), C::restoration) << text;
}

TEST(PluginCategory, InferredFromNameAndMaker) {
    struct Case {
        const char* name;
        const char* maker;
        std::optional<PluginCategory> expected;
    };
    // The first matching rule decides, so the order of the rules matters: midi precedes
    // instrument, which precedes restoration. Hence "MIDI Synth" is midi and "Synth De-noise" an
    // instrument. FabFilter's product names are looked up before the general words, and a name
    // like "EchoBoy" is split into "echo boy" so that its first word can match.
    const Case cases[] = {
        {"Pro-Q 3", "FabFilter", C::eq},
        {"Pro-MB", "FabFilter", C::dynamics},
        {"Pro-C 2", "Fab Filter", C::dynamics}, // the maker is compared normalised
        {"Pro-R", "FABFILTER", C::reverb},
        {"Saturn 2", "FabFilter", C::distortion},
        {"Timeless 3", "FabFilter", C::delay},
        {"Twin 3", "FabFilter", C::instrument},
        {"Pro-DS", "FabFilter", std::nullopt},
        {"Pro-Q 3", "Other Maker", std::nullopt}, // prefixes belong to FabFilter only
        {"Volcano Delay", "FabFilter", C::delay}, // other FabFilter names go on with the words
        {"Dialogue Isolate", "", C::restoration},
        {"RX De-click", "iZotope", C::restoration},
        {"Synth De-noise", "", C::instrument}, // instrument words are tested first
        {"MIDI Synth", "", C::midi},
        {"SuperTapDelay", "", C::delay}, // joined-up words are split
        {"VintageCompressor", "", C::dynamics},
        {"FET Comp", "", C::dynamics},
        {"Sibilance De-esser", "", C::dynamics},
        {"Deesser", "", C::dynamics},
        {"Pultec EQ", "", C::eq},
        {"EchoBoy", "", C::delay},
        {"Tape Saturator", "", C::distortion},
        {"Exciter Saturation", "", C::harmonics}, // harmonics comes before distortion
        {"Headphone Crossfeed", "", C::monitoring},
        {"Spectrum Analyser", "", C::analysis},
        {"Room", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(category::inferred(c.name, c.maker), c.expected) << c.name;
}

TEST(PluginCategory, NamedFunctionsJoinTheGuessWithTheHostWords) {
    // Neither source reports reverb: the guess picks restoration, and the host words have the term
    // blanked. The two equal results merge into one entry.
    EXPECT_EQ(category::namedFunctions("RX De-reverb", "iZotope"), Categories{C::restoration});
    // The guess yields a single category at most, so the second one has to come from the host
    // words.
    EXPECT_EQ(category::namedFunctions("Channel Strip EQ Compressor", ""), (Categories{C::eq, C::dynamics}));
    // The guess (reverb) and the host words (delay) meet in declaration order.
    EXPECT_EQ(category::namedFunctions("Reverb Echo", ""), (Categories{C::reverb, C::delay}));
    // Here only the guess contributes, because "Pro-Q 3" contains no host word.
    EXPECT_EQ(category::namedFunctions("Pro-Q 3", "FabFilter"), Categories{C::eq});
    // When neither source recognises anything the list stays empty; there is no fallback to the
    // category for others.
    EXPECT_EQ(category::namedFunctions("Room", ""), Categories{});
}

TEST(PluginCategory, ResolveAcceptsRawValuesTitlesAndAbbreviations) {
    struct Case {
        const char* text;
        PluginCategory expected;
    };
    // Case, surrounding spaces and punctuation are ignored, so "  e.q. " becomes eq. Text that
    // matches no raw value, title or abbreviation falls back to other. That includes "Effect",
    // since the stored form is "Effekt" and the abbreviation "FX".
    const Case cases[] = {
        {"Dynamik", C::dynamics}, {"dynamics", C::dynamics},
        {"DYN", C::dynamics},     {"Audio-Restaurierung", C::restoration},
        {"rest", C::restoration}, {"FX", C::effect},
        {"Effekt", C::effect},    {"Effect", C::other},
        {"", C::other},           {"  e.q. ", C::eq},
        {"Sonstiges", C::other},  {"Mastering", C::other},
        {"analyse", C::analysis}, {"ANL", C::analysis},
        {"sys", C::system},
    };
    for (const auto& c : cases)
        EXPECT_EQ(category::resolve(c.text), c.expected) << c.text;
}

TEST(PluginCategory, SelectingEditsTheListInDeclarationOrder) {
    struct Case {
        const char* category;
        Texts list;
        bool selected;
        Texts expected;
    };
    // Selecting a specific category drops the generic "Effekt" and "Sonstiges": adding "Reverb" to
    // those two and "Delay" leaves "Reverb" and "Delay". Selecting a generic one keeps the
    // specific entries. The result is free of duplicates, and "Sonstiges" fills in when nothing
    // remains, as when "EQ" is removed from "EQ" and "Mastering".
    const Case cases[] = {
        {"EQ", {"Effekt"}, true, {"EQ"}},
        {"Effekt", {"EQ"}, true, {"EQ", "Effekt"}},
        {"Sonstiges", {"EQ"}, true, {"EQ", "Sonstiges"}},
        {"Reverb", {"Sonstiges", "Effekt", "Delay"}, true, {"Reverb", "Delay"}},
        {"EQ", {"EQ"}, false, {"Sonstiges"}},
        {"EQ", {"Delay", "EQ"}, false, {"Delay"}},
        {"EQ", {"EQ", "Mastering"}, true, {"EQ"}}, // texts that are no raw value disappear
        {"Mastering", {"EQ"}, true, {"EQ"}},       // ... the selected one too
        {"Mastering", {}, true, {"Sonstiges"}},    // only unknown texts left: still never empty
        {"EQ", {"EQ", "Mastering"}, false, {"Sonstiges"}},
        {"Delay", {"EQ"}, false, {"EQ"}}, // deselecting an absent category
        {"EQ", {"Dynamik", "EQ", "Dynamik"}, true, {"EQ", "Dynamik"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(category::selecting(c.category, c.list, c.selected), c.expected)
            << c.category << (c.selected ? " selected" : " deselected");
}

TEST(PluginCategory, MatchesRequiresEveryTextExactly) {
    // The second list holds the required texts and the first what is present, so an empty
    // requirement matches even an empty list. Order is irrelevant, but case is not: "eq" fails
    // against "EQ", unlike in resolve.
    EXPECT_TRUE(category::matches({}, {}));
    EXPECT_TRUE(category::matches({"EQ"}, {}));
    EXPECT_TRUE(category::matches({"EQ", "Dynamik"}, {"Dynamik", "EQ"}));
    EXPECT_FALSE(category::matches({"EQ"}, {"EQ", "Reverb"}));
    EXPECT_FALSE(category::matches({"EQ"}, {"eq"}));
    EXPECT_FALSE(category::matches({}, {"EQ"}));
}
