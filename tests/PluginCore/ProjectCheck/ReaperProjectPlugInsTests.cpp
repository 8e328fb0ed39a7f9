/*
 * Tests the REAPER reader from its small parts up to whole projects. First come the recognition of
 * stock effects by module file name and the id made from their number, then complete project texts
 * built from nested blocks, and last the refusal of damaged ones. A line that opens a block starts
 * with "<" and a lone ">" closes it, so the helpers must keep these balanced. Effects are taken
 * only from inside an FXCHAIN block. One damaged effect line is merely counted, while a broken
 * block structure refuses the whole project.
 */
#include "PluginCore/ProjectCheck/ProjectPluginReader.h"
#include "PluginCore/ProjectCheck/ReaperProjectPlugIns.h"

#include <gtest/gtest.h>

using namespace qel;

// The folder is cut off at either kind of slash, the name is lowered and one of the endings
// .vst.dylib, .dll or .so is removed. What remains must start with "rea", go on with at least one
// more character and hold no hyphen. A bare .vst or no ending at all is not enough.
TEST(ReaperProjectPlugIns, StockModuleNames) {
    struct Case {
        const char* file;
        std::optional<std::string> module;
    } cases[] = {
        {"reaeq.vst.dylib", "reaeq"},
        {"/Applications/REAPER.app/Contents/Plugins/FX/reacomp.vst.dylib", "reacomp"},
        {"C:\\Program Files\\REAPER\\Plugins\\FX\\reacomp.dll", "reacomp"},
        {"ReaSynth.so", "reasynth"},
        {"REAEQ.VST.DYLIB", "reaeq"},
        {"reaverb2.dll", "reaverb2"},
        {"ReaEQ-2.vst.dylib", std::nullopt},
        {"rea.dll", std::nullopt},
        {"eq.vst.dylib", std::nullopt},
        {"reaeq.vst", std::nullopt},
        {"reaeq", std::nullopt},
        {"reaeq.dll/", "reaeq"},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReaperProjectPlugIns::bundledModule(c.file), c.module) << c.file;
    // 3 + 77 = 80 characters are the longest module name accepted; one more is refused.
    std::string longest = "rea" + std::string(77, 'x');
    EXPECT_EQ(ReaperProjectPlugIns::bundledModule(longest + ".dll"), longest);
    EXPECT_EQ(ReaperProjectPlugIns::bundledModule(longest + "x.dll"), std::nullopt);
}

// The number may be written signed or unsigned, and both must give one id, so negative values have
// 2^32 added: -1 becomes 4294967295 and -2147483648 becomes 2147483648. Zero and anything outside
// 32 bits are refused. If a block in angle brackets follows, it must start with 565354, the ASCII
// codes of "VST", and then repeat the number in hex; the bytes after the name may differ.
TEST(ReaperProjectPlugIns, StockEffectIdentity) {
    struct Case {
        const char* token;
        std::optional<std::string> id;
    } cases[] = {
        {"1919247729", "reaeq|1919247729"},
        {"-1", "reaeq|4294967295"},
        {"-2147483648", "reaeq|2147483648"},
        {"4294967295", "reaeq|4294967295"},
        {"4294967296", std::nullopt},
        {"-2147483649", std::nullopt},
        {"0", std::nullopt},
        {"-0", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"--5", std::nullopt},
        {"5-3", std::nullopt},
        {"+5", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        // 1919247729 is 0x72656571.
        {"1919247729<56535472656571726561657100000000>", "reaeq|1919247729"},
        {"1919247729<5653547265657172656165710000abcd>", "reaeq|1919247729"},
        {"1919247729<565354726565717265616571000000>", std::nullopt},   // too short
        {"1919247729<56535572656571726561657100000000>", std::nullopt}, // not "VST"
        {"1919247729<56535472656570726561657100000000>", std::nullopt}, // another id
        {"1919247729<56535472656571726561657100000000", std::nullopt},
        {"1919247729<5653547265657172656165710000000G>", std::nullopt},
        {"1919247729 <56535472656571726561657100000000>", std::nullopt},
        {"-1<565354FFFFFFFF000000000000000000>", "reaeq|4294967295"},
        {"-1<565354ffffffff000000000000000000>", "reaeq|4294967295"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReaperProjectPlugIns::bundledID("reaeq", c.token), c.id) << c.token;
}

namespace {

using PPI = qel::ProjectPluginInventory;

// A complete effect block: the class id stands in braces after the number, and the data line below
// it must be passed over. The closing line is part of the text, so the block can be put into a
// chain as it is.
const std::string proQ = "      <VST \"VST3: Pro-Q 3 (FabFilter)\" \"Pro-Q 3.vst3\" 0 \"\" "
                         "1234567{72C4DB71-7A4D-459A-B97E-51745D84B39D} \"\"\n"
                         "        ZXZzdM\n"
                         "      >\n";

// Wraps the given blocks in a project root with one setting line, which the reader has to skip.
std::string rpp(const std::string& tracks) {
    return "<REAPER_PROJECT 0.1 \"7.0/linux\" 1700000000\n"
           "  RIPPLE 0\n" +
           tracks + ">\n";
}

// Puts the effects into the FXCHAIN of a track; without that chain they would not be read.
std::string track(const std::string& fx) {
    return "  <TRACK {A}\n    NAME Drums\n    <FXCHAIN\n      SHOW 0\n" + fx + "    >\n  >\n";
}

// True only for the reader's own REAPER error. A project that is read gives false, and so does a
// ReadError of another kind, so a false result alone does not prove success.
bool invalid(const std::string& text) {
    try {
        ReaperProjectPlugIns::read(text, "T");
    } catch (const ProjectPluginReader::ReadError& e) {
        return e == ProjectPluginReader::ReadError::invalid("REAPER");
    }
    return false;
}

} // namespace

TEST(ReaperProjectPlugIns, ReadsEffectChains) {
    const std::string reaEQ = "      <VST \"VST: ReaEQ (Cockos)\" reaeq.vst.dylib 0 \"\" "
                              "1919247729<56535472656571726561657100000000> \"\"\n      >\n";
    // Two tracks hold Pro-Q 3, and the first adds one effect for each special case. The effect
    // inside a CONTAINER must be found, the one with an unclosed quote is counted as unreadable,
    // and the VST directly in a TRACK lies outside a chain and is ignored.
    const std::string text =
        rpp(track(proQ + reaEQ + "      <VST \"VST: ReaEQ (Cockos)\" reaeq.vst.dylib 0 \"\"\n      >\n" +
                  "      <VST \"VSTi: ReaSynth\" reasynth.vst.dylib 0\n      >\n" +
                  "      <AU \"AU: AUDelay (Apple)\" \"\" 0 1635083896 1684368505 1634758764\n      >\n" +
                  "      <AU \"AU: Other (Apple)\" \"\" 0 x 1 2\n      >\n" +
                  "      <JS utility/volume \"\"\n      >\n" +
                  "      <CLAP \"CLAP: Surge XT (Surge Synth Team)\"\n      >\n" +
                  "      <CONTAINER Container \"\"\n        <VST \"VST: Inner (Acme)\" inner.so\n        >\n "
                  "     >\n" +
                  "      <VST \"VST: Broken\n      >\n") +
            track(proQ) + "  <TRACK\n    <VST \"VST: NotInChain\"\n    >\n  >\n\n\n");
    const auto p = ReaperProjectPlugIns::read(text, "Song");
    EXPECT_EQ(p.source, "REAPER");
    EXPECT_EQ(p.unreadable, 1);
    // Name, format and class id form the key, so the two ReaEQ references, one with an id and one
    // without, stay apart. On failure the message lists all keys found.
    std::map<std::string, PPI::Reference> byName;
    for (const auto& r : p.references)
        byName.emplace(r.name + "/" + PPI::rawValue(r.format) + "/" + r.classID.value_or("-"), r);
    ASSERT_EQ(byName.size(), 9u) << [&] {
        std::string all;
        for (auto& [k, v] : byName)
            all += k + "\n";
        return all;
    }();
    EXPECT_EQ(byName.at("Pro-Q 3/VST3/72C4DB717A4D459AB97E51745D84B39D").occurrences, 2);
    // The stock module with its number gets the id "reaeq|1919247729" and the review flag, which
    // selects the hint about REAPER's own plug-ins when nothing matches.
    EXPECT_TRUE(byName.at("ReaEQ/REAPER/reaeq|1919247729").reviewIfUnmatched);
    EXPECT_TRUE(byName.contains("ReaEQ/REAPER/-"));
    EXPECT_TRUE(byName.contains("ReaSynth/DAW-intern/-"));
    EXPECT_EQ(byName.at("AUDelay/AU/-").audioUnit, (PPI::AUIdentity{1635083896, 1684368505, 1634758764}));
    // The code x is not a number, so the codes are dropped as a whole but the reference stays and
    // is not counted as unreadable.
    EXPECT_FALSE(byName.at("Other/AU/-").audioUnit);
    EXPECT_TRUE(byName.contains("utility/volume/JSFX/-"));
    // The maker in brackets stays in a CLAP name, while VST and AU names lose it, as Pro-Q 3 and
    // AUDelay show.
    EXPECT_TRUE(byName.contains("Surge XT (Surge Synth Team)/CLAP/-"));
    EXPECT_TRUE(byName.contains("Inner/VST/-"));
    EXPECT_FALSE(byName.contains("NotInChain/VST/-"));
}

TEST(ReaperProjectPlugIns, RefusesDamagedProjects) {
    // A project without effects is valid and gives an empty list, which must not be mistaken for a
    // damaged file.
    EXPECT_FALSE(invalid(rpp("")));
    EXPECT_EQ(ReaperProjectPlugIns::read(rpp(""), "T").references.size(), 0u);
    // Cutting two characters removes the last ">" and its line end, so the root block is never
    // closed, as in a file that was only partly written.
    EXPECT_TRUE(invalid(rpp(track(proQ)).substr(0, rpp(track(proQ)).size() - 2)));
    // The root must be the first block, have the right name and be the only one: text before it,
    // another name, a surplus ">" or a second block after it are refused. So are a block without a
    // name and bytes that are not UTF-8.
    EXPECT_TRUE(invalid("RIPPLE 0\n" + rpp("")));
    EXPECT_TRUE(invalid("<OTHER\n>\n"));
    EXPECT_TRUE(invalid(rpp("") + ">\n"));
    EXPECT_TRUE(invalid(rpp("") + "<MORE\n>\n"));
    EXPECT_TRUE(invalid(rpp("  <\n  >\n")));
    EXPECT_TRUE(invalid(std::string("<REAPER_PROJECT\n\xff\n>\n")));
    std::string deep, closing;
    // With the root these 159 blocks reach a depth of 160, which is still read. The additional
    // block in the second check makes 161 and is refused.
    for (int i = 0; i < 159; ++i) {
        deep += "<B\n";
        closing += ">\n";
    }
    EXPECT_FALSE(invalid(rpp(deep + closing)));
    EXPECT_TRUE(invalid(rpp(deep + "<B\n>\n" + closing)));
    // Windows line ends and a last line without a line end are both accepted.
    EXPECT_EQ(ReaperProjectPlugIns::read(
                  std::string("<REAPER_PROJECT\r\n<FXCHAIN\r\n<VST \"VST: A\"\r\n>\r\n>\r\n>"), "T")
                  .references.size(),
              1u);
    // A single line of 4097 characters is too long and gives no tokens at all.
    EXPECT_EQ(ReaperProjectPlugIns::tokenize(std::string(4097, 'a')), std::nullopt);
    // A quote inside a word is an ordinary character, so a"b stays whole. At the start of a token
    // any of the three quote signs opens it and the same sign ends it, even without a space before
    // the next token. Empty quotes give an empty token, which keeps the later fields in their
    // places.
    EXPECT_EQ(ReaperProjectPlugIns::tokenize("a\"b 'c d'`e`\"\""),
              (std::vector<std::string>{"a\"b", "c d", "e", ""}));
}
