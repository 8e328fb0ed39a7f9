#include "PluginCore/ProTools/ProToolsPlugInCache.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using Cache = ProToolsPlugInCache;
using Entry = ProToolsPlugInCache::Entry;
using Strings = std::vector<std::string>;

namespace qel {
void PrintTo(const ProToolsPlugInCache::Entry& e, std::ostream* os) {
    *os << "{" << e.fileName << ", " << e.name << ", " << e.manufacturer << ", " << e.manufacturerID << ", "
        << e.productID << ", " << e.effectID << ", mask " << e.categoryMask << ", type " << e.plugInType
        << ", stem " << e.inputStem << ", dsp " << e.linksDSP << "}";
}
} // namespace qel

namespace {

// One plug-in record as Pro Tools writes it: a level-1 "plugin:" line, level-2 keys, gestalts at level 3.
struct Record {
    std::string name;
    std::string maker = "Acme";
    std::string manufacturerID = "ACME";
    std::string productID = "PROD";
    std::string type = "1";
    std::string stem = "1";
    std::map<int, long long> gestalts;
    std::string extra; // further level-2 lines, tab-indented by the caller

    std::string text() const {
        std::string out = "\tplugin: 0\n";
        if (!name.empty())
            out += "\t\tname: " + name + "\n";
        out += "\t\tMfgName: " + maker + "\n\t\tmanufacturerID: " + manufacturerID +
               "\n\t\tproductID: " + productID + "\n";
        if (!type.empty())
            out += "\t\tPlugInType: " + type + "\n";
        if (!stem.empty())
            out += "\t\tStemFormats.Input: " + stem + "\n";
        out += extra;
        if (!gestalts.empty()) {
            out += "\t\tnumGestalts: " + std::to_string(gestalts.size()) + "\n";
            for (auto [number, value] : gestalts)
                out += "\t\t\t" + std::to_string(number) + ": " + std::to_string(value) + "\n";
        }
        return out;
    }
};

std::string cacheText(const std::string& bundle, const std::vector<Record>& records) {
    std::string out = "AAX plug-in cache\n\tfileName: " + bundle + "\n";
    for (const Record& r : records)
        out += r.text();
    return out;
}

Record named(const std::string& name, long long mask = 0, std::string stem = "1") {
    Record r;
    r.name = name;
    r.stem = std::move(stem);
    if (mask)
        r.gestalts = {{21, mask}};
    return r;
}

Entry entry(const std::string& name, std::int64_t mask = 0, std::int64_t stem = 1, std::int64_t type = 1,
            const std::string& productID = "PROD") {
    Entry e;
    e.fileName = "x.aaxplugin";
    e.name = name;
    e.manufacturer = "Acme";
    e.manufacturerID = "ACME";
    e.productID = productID;
    e.categoryMask = mask;
    e.plugInType = type;
    e.inputStem = stem;
    return e;
}

Plugin plugin(const std::string& name, const std::string& maker,
              const std::vector<std::pair<std::string, PluginFormat>>& bundles) {
    Plugin p;
    p.id = Plugin::identity(name, maker);
    p.name = name;
    p.manufacturer = maker;
    for (const auto& [path, format] : bundles)
        p.installations.emplace_back(path, format, "1.0", "com.acme.x", Strings{"arm64"});
    return p;
}

Plugin aax(const std::string& name, const std::string& bundle, const std::string& maker = "Acme") {
    return plugin(name, maker,
                  {{"/Library/Application Support/Avid/Audio/Plug-Ins/" + bundle, PluginFormat::aax}});
}

Strings names(const std::vector<Entry>& entries) {
    Strings out;
    for (const Entry& e : entries)
        out.push_back(e.name);
    return out;
}

void setModified(const fs::path& path, std::int64_t seconds, long nanoseconds = 0) {
    struct timespec times[2] = {{static_cast<time_t>(seconds), nanoseconds},
                                {static_cast<time_t>(seconds), nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

std::string cacheFileName(const std::string& bundleStem, const std::string& rest = "1234") {
    return bundleStem + ".aaxplugin_" + rest + ".plugincache.txt";
}

} // namespace

// MARK: - Parsing

TEST(ProToolsPlugInCache, ParsesTheFieldsOfARecord) {
    std::string text = "\tfileName: EQ.aaxplugin\n"
                       "\tplugin: 0\n"
                       "\t\tname:   EQ Stereo \t\n"
                       "\t\tMfgName: Acme Audio\n"
                       "\t\tmanufacturerID: ACMEX\n"
                       "\t\tproductID: EQ3\n"
                       "\t\tEffectID: com.acme.eq.stereo\n"
                       "\t\tPlugInType: 3\n"
                       "\t\tStemFormats.Input: 6\n"
                       "\t\tunknownKey: whatever\n"
                       "\t\tnumGestalts: 2\n"
                       "\t\t\t21: 17\n"
                       "\t\t\t 5 : 9\n";
    Entry expected;
    expected.fileName = "EQ.aaxplugin";
    expected.name = "EQ Stereo";
    expected.manufacturer = "Acme Audio";
    expected.manufacturerID = "ACME";
    expected.productID = "EQ3";
    expected.effectID = "com.acme.eq.stereo";
    expected.categoryMask = 17;
    expected.plugInType = 3;
    expected.inputStem = 6;
    EXPECT_EQ(Cache::parse(text), std::vector<Entry>{expected});
    EXPECT_EQ(expected.layout(), "5.1");
    EXPECT_FALSE(expected.isDSP());
}

TEST(ProToolsPlugInCache, RecordsWithoutNameAreDroppedAndLeakNothing) {
    Record nameless = named("", 8);
    nameless.extra = "\t\tname:\n"; // present but empty
    Record absent = named("", 16);
    Record plain = named("Plain");
    plain.gestalts.clear();
    auto parsed = Cache::parse(cacheText("A.aaxplugin", {nameless, absent, plain}));
    ASSERT_EQ(names(parsed), Strings{"Plain"});
    EXPECT_EQ(parsed[0].categoryMask, 0);
}

TEST(ProToolsPlugInCache, FileNameIsTheOneGivenBeforeTheRecordEnded) {
    std::string text = "\tplugin: 0\n\t\tname: First\n"
                       "\tfileName: One.aaxplugin\n"
                       "\tplugin: 1\n\t\tname: Second\n"
                       "\tfileName: Two.aaxplugin\n";
    auto parsed = Cache::parse(text);
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0].fileName, "One.aaxplugin"); // the first record ended at the second "plugin:" line
    EXPECT_EQ(parsed[1].fileName, "Two.aaxplugin"); // the last one at the end of the text
}

TEST(ProToolsPlugInCache, FieldDefaultsAndLimits) {
    struct Case {
        std::string lines;
        std::int64_t type;
        std::int64_t stem;
        std::string manufacturerID;
        std::string productID;
        std::string effectID;
        std::string maker;
    };
    const std::vector<Case> cases{
        {"", 0, -1, "", "", "", ""},
        {"\t\tPlugInType: x\n\t\tStemFormats.Input: 1.5\n", 0, -1, "", "", "", ""},
        {"\t\tPlugInType: +2\n\t\tStemFormats.Input: -3\n", 2, -3, "", "", "", ""},
        {"\t\tPlugInType: 99999999999999999999\n", 0, -1, "", "", "", ""},
        {"\t\tmanufacturerID: ABCDEFG\n\t\tproductID: Zürich\n\t\tEffectID: com.acme.very.long\n", 0, -1,
         "ABCD", "Züri", "com.acme.very.long", ""},
        {"\t\tMfgName: First\n\t\tMfgName: Second\n\t\tname: Other\n", 0, -1, "", "", "", "First"},
        {"\t\tMfgName:Acme: Audio\n", 0, -1, "", "", "", "Acme: Audio"},
    };
    for (const Case& c : cases) {
        auto parsed = Cache::parse("\tplugin: 0\n\t\tname: P\n" + c.lines);
        ASSERT_EQ(parsed.size(), 1u) << c.lines;
        const Entry& e = parsed[0];
        EXPECT_EQ(e.name, "P") << c.lines; // a second "name" line does not replace the first
        EXPECT_EQ(e.plugInType, c.type) << c.lines;
        EXPECT_EQ(e.inputStem, c.stem) << c.lines;
        EXPECT_EQ(e.manufacturerID, c.manufacturerID) << c.lines;
        EXPECT_EQ(e.productID, c.productID) << c.lines;
        EXPECT_EQ(e.effectID, c.effectID) << c.lines;
        EXPECT_EQ(e.manufacturer, c.maker) << c.lines;
    }
}

TEST(ProToolsPlugInCache, TypesAndLinksDecideDSP) {
    struct Case {
        std::string lines;
        bool linksDSP;
        bool isDSP;
    };
    const std::vector<Case> cases{
        {"", false, false}, // no type: 0, a host type
        {"\t\tPlugInType: 1\n", false, false},
        {"\t\tPlugInType: 3\n", false, false},
        {"\t\tPlugInType: 9\n", false, false},
        {"\t\tPlugInType: 2\n", false, true},
        {"\t\tPlugInType: 1\n\t\tTIDspPlugInSpecTriad.productID: (0)\n", false, false},
        {"\t\tPlugInType: 1\n\t\tTIDspPlugInSpecTriad.productID: 0\n", false, false},
        {"\t\tPlugInType: 1\n\t\tTIDspPlugInSpecTriad.productID:    \n", false, false},
        {"\t\tPlugInType: 1\n\t\tTIDspPlugInSpecTriad.productID: EQ3d\n", true, true},
        {"\t\tTIPlugInSpecTriad.manufacturerID: Acme\n", true, true},
        {"\t\tTIDspPlugInSpecTriad.productID: 0\n\t\tTIPlugInSpecTriad.manufacturerID: Acme\n", true, true},
    };
    for (const Case& c : cases) {
        auto parsed = Cache::parse("\tplugin: 0\n\t\tname: P\n" + c.lines);
        ASSERT_EQ(parsed.size(), 1u) << c.lines;
        EXPECT_EQ(parsed[0].linksDSP, c.linksDSP) << c.lines;
        EXPECT_EQ(parsed[0].isDSP(), c.isDSP) << c.lines;
    }
}

TEST(ProToolsPlugInCache, GestaltListIsReadOnlyWhileOpen) {
    struct Case {
        std::string body;
        std::int64_t mask;
    };
    const std::vector<Case> cases{
        {"\t\tnumGestalts: 1\n\t\t\t21: 8\n", 8},
        // Another level-2 line closes the list.
        {"\t\tnumGestalts: 1\n\t\tPlugInType: 1\n\t\t\t21: 8\n", 0},
        // Lines that do not fit leave it open; a later line for the same number wins.
        {"\t\tnumGestalts: 3\n\t\t\tno colon\n\t\t\t2 1: 4\n\t\t\t21: x\n\t\t\t21: 2\n\t\t\t21: 32\n", 32},
        // Level-1 lines other than "plugin:" do not close it; level 0 and 4 are ignored.
        {"\t\tnumGestalts: 1\n\tsomething: else\nnoise\n\t\t\t\t21: 1\n\t\t\t21: 64\n", 64},
        // A negative value gives nothing.
        {"\t\tnumGestalts: 1\n\t\t\t21: -5\n", 0},
        // A "plugin:" line closes the list for the next record.
        {"\t\tnumGestalts: 1\n\tplugin: 1\n\t\tname: Next\n\t\t\t21: 8\n", 0},
    };
    for (const Case& c : cases) {
        auto parsed = Cache::parse("\tplugin: 0\n\t\tname: P\n" + c.body);
        ASSERT_FALSE(parsed.empty()) << c.body;
        EXPECT_EQ(parsed.back().categoryMask, c.mask) << c.body;
    }
}

TEST(ProToolsPlugInCache, CategoryGestaltFollowsTheMarkerOrTheTriad) {
    struct Case {
        std::map<std::int64_t, std::int64_t> gestalts;
        bool legacy;
        std::int64_t expected;
    };
    const std::int64_t marker = 2147483647;
    const std::vector<Case> cases{
        {{{72, marker}, {21, 5}, {20, 7}}, false, 5},
        {{{72, marker}, {21, 5}, {20, 7}}, true, 5}, // the marker wins over the triad
        {{{60, marker}, {9, 3}, {21, 5}}, false, 3},
        {{{52, marker}, {1, 2}}, false, 2},           // the smallest number that points anywhere
        {{{40, marker}, {21, 5}, {20, 7}}, false, 5}, // a marker below 52 is ignored
        {{{40, marker}, {21, 5}, {20, 7}}, true, 7},
        {{{72, marker}, {20, 7}}, true, 7}, // number 21 missing: the triad decides
        {{{72, marker}, {20, 7}}, false, 0},
        {{{72, marker}, {21, -1}}, false, 0},
        {{}, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cache::categoryGestalt(c.gestalts, c.legacy), c.expected);

    // In a file, a "DspPlugInSpecTriad." line sets the legacy flag for its record only.
    std::string text = "\tplugin: 0\n\t\tname: Old\n\t\tDspPlugInSpecTriad.productID: X\n"
                       "\t\tnumGestalts: 2\n\t\t\t20: 1\n\t\t\t21: 2\n"
                       "\tplugin: 1\n\t\tname: New\n\t\tnumGestalts: 2\n\t\t\t20: 1\n\t\t\t21: 2\n";
    auto parsed = Cache::parse(text);
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0].categoryMask, 1);
    EXPECT_EQ(parsed[1].categoryMask, 2);
}

// MARK: - Names and versions

TEST(ProToolsPlugInCache, BaseNameRemovesOneChannelSuffix) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"EQ Stereo", "EQ"},
        {"EQ Mono", "EQ"},
        {"EQ mono", "EQ"},
        {"C4 (m)", "C4"},
        {"C4 (s)", "C4"},
        {"  Comp Stereo\t", "Comp"},
        {"Comp Mono Stereo", "Comp Mono"},
        {"Comp Stereo ", "Comp"},
        {"Stereo", "Stereo"},
        {"EQ (S)", "EQ (S)"},
        {"EQStereo", "EQStereo"},
    };
    for (const auto& [name, base] : cases)
        EXPECT_EQ(Cache::baseName(name), base) << name;
}

TEST(ProToolsPlugInCache, VersionlessBundleNames) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"Delay 1.2.aaxplugin", "Delay"},       {"Big Delay 10.aaxplugin", "Big Delay"},
        {"Delay 1.2..aaxplugin", "Delay"},      {"Delay.aaxplugin", std::nullopt},
        {"Delay v1.2.aaxplugin", std::nullopt}, {"Delay .1.aaxplugin", std::nullopt},
        {"Delay .aaxplugin", std::nullopt},     {"Delay 1.2", std::nullopt},
        {"Delay 1-2.aaxplugin", std::nullopt},  {"Delay ٣.aaxplugin", "Delay"}, // any number character counts
    };
    for (const auto& [bundle, expected] : cases)
        EXPECT_EQ(Cache::versionlessBundle(bundle), expected) << bundle;
}

TEST(ProToolsPlugInCache, NewestVersionComparesNumbersInTheName) {
    Cache::Map cache{{"Delay 1.9.aaxplugin", {entry("Delay")}},
                     {"Delay 1.10.aaxplugin", {entry("Delay")}},
                     {"Delay 2.0 beta.aaxplugin", {entry("Delay")}},
                     {"Echo 3.aaxplugin", {entry("Echo")}},
                     {"Reverb.aaxplugin", {entry("Reverb")}}};
    EXPECT_EQ(Cache::newestVersion("Delay 1.2.aaxplugin", cache), "Delay 1.10.aaxplugin");
    EXPECT_EQ(Cache::newestVersion("Delay 1.10.aaxplugin", cache), "Delay 1.9.aaxplugin"); // never itself
    EXPECT_EQ(Cache::newestVersion("Echo 3.aaxplugin", cache), std::nullopt);
    EXPECT_EQ(Cache::newestVersion("Reverb 2.aaxplugin", cache),
              std::nullopt); // "Reverb.aaxplugin" has no version
    EXPECT_EQ(Cache::newestVersion("Delay.aaxplugin", cache), std::nullopt);
}

TEST(ProToolsPlugInCache, StrippingTheMakerWord) {
    EXPECT_EQ(Cache::strippingMaker("Acme Delay", "acme"), "Delay");
    EXPECT_EQ(Cache::strippingMaker("ACME Big Delay", "acme"), "Big Delay");
    EXPECT_EQ(Cache::strippingMaker("Acme Delay", ""), std::nullopt);
    EXPECT_EQ(Cache::strippingMaker("Other Delay", "acme"), std::nullopt);
    EXPECT_EQ(Cache::strippingMaker("Acme", "acme"), std::nullopt);
    EXPECT_EQ(Cache::strippingMaker("Acme ", "acme"), std::nullopt);
    EXPECT_EQ(Cache::strippingMaker(" Acme Delay", "acme"), "Delay");
}

// MARK: - Category bits

TEST(ProToolsPlugInCache, HeadingsAndCategoriesOfAMask) {
    struct Case {
        std::int64_t mask;
        Strings headings;
        Strings categories;
    };
    const std::vector<Case> cases{
        {4 | 32, {"Pitch Shift", "Modulation"}, {"Modulation"}},
        {256, {"Dither"}, {}},
        {1024 | 4096 | 16384, {}, {}},
        {8192 | 512, {"Sound Field", "Effect"}, {}},
        {2048 | 128 | 64 | 1,
         {"EQ", "Harmonic", "Noise Reduction", "Instrument"},
         {"EQ", "Harmonics", "Instrument", "Restaurierung"}},
        {2 | 8 | 16, {"Dynamics", "Reverb", "Delay"}, {"Dynamik", "Reverb", "Delay"}},
        {0, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cache::headings(c.mask), c.headings) << c.mask;
        EXPECT_EQ(Cache::categories(c.mask), c.categories) << c.mask;
    }
}

TEST(ProToolsPlugInCache, StemNamesByNumber) {
    EXPECT_EQ(Cache::stemName(0), "Mono");
    EXPECT_EQ(Cache::stemName(33), "9.1.6");
    EXPECT_EQ(Cache::stemName(34), std::nullopt);
    EXPECT_EQ(Cache::stemName(-1), std::nullopt);
}

// MARK: - Questions about a plug-in

TEST(ProToolsPlugInCache, EntriesOfABundleWithOnePlugIn) {
    Cache::Map cache{{"EQ.aaxplugin", {entry("EQ Mono", 1, 0), entry("EQ Stereo", 1, 1), entry("EQ", 2, 6)}}};
    // Every entry of a bundle whose entries share one base name belongs, whatever the library calls the
    // plug-in.
    auto p = aax("Equalizer", "EQ.aaxplugin");
    EXPECT_EQ(names(Cache::entries(p, cache)), (Strings{"EQ Mono", "EQ Stereo", "EQ"}));
    EXPECT_EQ(Cache::categoryMask(p, cache), 3);
    EXPECT_EQ(Cache::trackLayouts(p, cache), (Strings{"Mono", "Stereo", "5.1"}));
    EXPECT_EQ(Cache::hostNames(p, cache), (Strings{"EQ Mono", "EQ", "EQ Stereo"}));

    // A trailing slash in the installation path still names the bundle.
    auto slashed = plugin("EQ", "Acme", {{"/Plug-Ins/EQ.aaxplugin/", PluginFormat::aax}});
    EXPECT_EQ(Cache::entries(slashed, cache).size(), 3u);
}

TEST(ProToolsPlugInCache, EntriesOfABundleWithSeveralPlugIns) {
    Cache::Map cache{
        {"Suite.aaxplugin",
         {entry("Delay Stereo"), entry("Acme Delay Mono"), entry("Reverb"), entry("Other Delay")}}};
    EXPECT_EQ(names(Cache::entries(aax("Delay", "Suite.aaxplugin"), cache)),
              (Strings{"Delay Stereo", "Acme Delay Mono"}));
    // The library's channel label is not part of the wanted name.
    EXPECT_EQ(names(Cache::entries(aax("Delay Stereo", "Suite.aaxplugin"), cache)),
              (Strings{"Delay Stereo", "Acme Delay Mono"}));
    EXPECT_EQ(names(Cache::entries(aax("Reverb", "Suite.aaxplugin"), cache)), Strings{"Reverb"});
    // Without a maker, no maker word is stripped.
    EXPECT_EQ(names(Cache::entries(aax("Delay", "Suite.aaxplugin", ""), cache)), Strings{"Delay Stereo"});
    EXPECT_TRUE(Cache::entries(aax("Chorus", "Suite.aaxplugin"), cache).empty());
}

TEST(ProToolsPlugInCache, EntriesFollowTheInstallations) {
    Cache::Map cache{{"Delay 1.9.aaxplugin", {entry("Old Delay")}},
                     {"Delay 1.10.aaxplugin", {entry("New Delay")}},
                     {"Delay.aaxplugin", {entry("Plain Delay")}},
                     {"Echo.aaxplugin", {entry("Echo")}}};
    EXPECT_EQ(names(Cache::entries(aax("Delay", "Delay 1.2.aaxplugin"), cache)), Strings{"New Delay"});
    EXPECT_EQ(names(Cache::entries(aax("Delay", "Delay 1.9.aaxplugin"), cache)), Strings{"Old Delay"});
    EXPECT_TRUE(Cache::entries(aax("Delay", "Delay Pro.aaxplugin"), cache).empty());

    // Only AAX installations count, in installation order.
    auto mixed = plugin("Echo", "Acme",
                        {{"/VST3/Echo.aaxplugin", PluginFormat::vst3},
                         {"/AAX/Echo.aaxplugin", PluginFormat::aax},
                         {"/AAX/Delay.aaxplugin", PluginFormat::aax}});
    EXPECT_EQ(names(Cache::entries(mixed, cache)), (Strings{"Echo", "Plain Delay"}));
    auto noAAX = plugin("Echo", "Acme", {{"/VST3/Echo.aaxplugin", PluginFormat::vst3}});
    EXPECT_TRUE(Cache::entries(noAAX, cache).empty());
    EXPECT_EQ(Cache::categoryMask(noAAX, cache), 0);
    EXPECT_FALSE(Cache::supportsDSP(noAAX, cache));
    EXPECT_TRUE(Cache::trackLayouts(noAAX, cache).empty());
    EXPECT_TRUE(Cache::hostNames(noAAX, cache).empty());
}

TEST(ProToolsPlugInCache, HostNamesAndTrackLayouts) {
    Cache::Map cache{{"A.aaxplugin", {entry("EQ Stereo", 0, 1)}},
                     {"B.aaxplugin", {entry("EQ", 0, 1)}},
                     {"C.aaxplugin",
                      {entry("Surround", 0, 99), entry("Surround", 0, -1), entry("Surround", 0, 27),
                       entry("Surround", 0, 6), entry("Surround", 0, 6)}}};
    EXPECT_EQ(Cache::hostNames(aax("EQ", "A.aaxplugin"), cache), (Strings{"EQ Stereo", "EQ"}));
    EXPECT_EQ(Cache::hostNames(aax("EQ", "B.aaxplugin"), cache), Strings{"EQ"});
    EXPECT_EQ(Cache::trackLayouts(aax("Surround", "C.aaxplugin"), cache), (Strings{"5.1", "7.1.4"}));
}

TEST(ProToolsPlugInCache, DSPAnswers) {
    Entry linked = entry("Comp");
    linked.linksDSP = true;
    Cache::Map native{{"EQ.aaxplugin", {entry("EQ")}}, {"Comp.aaxplugin", {entry("Comp")}}};
    Cache::Map withDSP{{"EQ.aaxplugin", {entry("EQ")}},
                       {"Comp.aaxplugin", {entry("Comp"), linked}},
                       {"Verb.aaxplugin", {entry("Verb", 0, 1, 2)}}};
    EXPECT_FALSE(Cache::knowsDSP(native));
    EXPECT_FALSE(Cache::knowsDSP({}));
    EXPECT_TRUE(Cache::knowsDSP(withDSP));
    EXPECT_FALSE(Cache::supportsDSP(aax("EQ", "EQ.aaxplugin"), withDSP));
    EXPECT_TRUE(Cache::supportsDSP(aax("Comp", "Comp.aaxplugin"), withDSP));
    EXPECT_TRUE(Cache::supportsDSP(aax("Verb", "Verb.aaxplugin"), withDSP));
}

TEST(ProToolsPlugInCache, ProductOwnersAcrossTheCache) {
    Cache::Map cache{
        {"A.aaxplugin", {entry("Comp Stereo", 0, 1, 1, "CMP1"), entry("Comp Mono", 0, 0, 1, "CMP1")}},
        {"B.aaxplugin", {entry("Comp", 0, 1, 1, "CMP2")}},
        {"C.aaxplugin", {entry("Verb", 0, 1, 1, "VRB1")}}};
    EXPECT_EQ(Cache::productOwnerCount("Comp", cache), 2);
    EXPECT_EQ(Cache::productOwnerCount("comp (s)", cache), 2);
    EXPECT_FALSE(Cache::isUniqueProductName("Comp", cache));
    EXPECT_EQ(Cache::productOwnerCount("Verb Stereo", cache), 1);
    EXPECT_TRUE(Cache::isUniqueProductName("Verb", cache));
    EXPECT_EQ(Cache::productOwnerCount("Chorus", cache), 0);
    EXPECT_FALSE(Cache::isUniqueProductName("Chorus", cache));
}

// MARK: - Reading the folder

TEST(ProToolsPlugInCache, LoadsOneMapEntryPerBundle) {
    TempDir dir;
    dir.write(cacheFileName("EQ"), cacheText("EQ.aaxplugin", {named("EQ", 1)}));
    dir.write(cacheFileName("Big Verb", "99_x64"), cacheText("Big Verb.aaxplugin", {named("Verb", 8)}));
    dir.write(cacheFileName("Suite.aaxplugin_Twice"), cacheText("Suite.aaxplugin", {named("Suite")}));
    dir.write("NoMarker.aax_1.plugincache.txt", cacheText("NoMarker.aaxplugin", {named("NoMarker")}));
    dir.write("Other.aaxplugin_1.plugincache", cacheText("Other.aaxplugin", {named("Other")}));
    dir.write("Lower.AAXPLUGIN_1.plugincache.txt", cacheText("Lower.aaxplugin", {named("Lower")}));
    dir.write(cacheFileName("Empty"), "");
    dir.write(cacheFileName("Sub") + "/inner.txt", "folder named like a cache file");
    auto cache = Cache::load(dir.path(), std::nullopt, false);

    Strings keys;
    for (const auto& [key, list] : cache)
        keys.push_back(key);
    EXPECT_EQ(keys, (Strings{"Big Verb.aaxplugin", "EQ.aaxplugin", "Suite.aaxplugin"}));
    ASSERT_EQ(cache["EQ.aaxplugin"].size(), 1u);
    EXPECT_EQ(cache["EQ.aaxplugin"][0].categoryMask, 1);
    EXPECT_EQ(cache["EQ.aaxplugin"][0].fileName, "EQ.aaxplugin");
}

TEST(ProToolsPlugInCache, MissingFolderGivesAnEmptyMap) {
    TempDir dir;
    EXPECT_TRUE(Cache::load(dir / "missing", std::nullopt, true).empty());
    auto file = dir.write("plain.txt", "x");
    EXPECT_TRUE(Cache::load(file, std::nullopt, true).empty());
}

TEST(ProToolsPlugInCache, TypesAndBundleSetFilterTheRead) {
    TempDir dir;
    Record native = named("Comp");
    Record dsp = named("Comp DSP");
    dsp.type = "2";
    Record untyped = named("Comp Old");
    untyped.type = "";
    dir.write(cacheFileName("Comp"), cacheText("Comp.aaxplugin", {native, dsp, untyped}));
    Record onlyDSP = named("Verb");
    onlyDSP.type = "2";
    dir.write(cacheFileName("Verb"), cacheText("Verb.aaxplugin", {onlyDSP}));

    auto hostOnly = Cache::load(dir.path(), std::nullopt, false);
    ASSERT_EQ(hostOnly.size(), 1u); // a bundle left without entries is not listed
    EXPECT_EQ(names(hostOnly["Comp.aaxplugin"]), Strings{"Comp"});

    auto all = Cache::load(dir.path(), std::nullopt, true);
    EXPECT_EQ(names(all["Comp.aaxplugin"]), (Strings{"Comp", "Comp DSP", "Comp Old"}));
    EXPECT_EQ(all["Comp.aaxplugin"][2].plugInType, 0);
    EXPECT_EQ(names(all["Verb.aaxplugin"]), Strings{"Verb"});

    auto limited = Cache::load(dir.path(), std::set<std::string>{"Verb.aaxplugin", "Gone.aaxplugin"}, true);
    ASSERT_EQ(limited.size(), 1u);
    EXPECT_TRUE(limited.contains("Verb.aaxplugin"));
}

TEST(ProToolsPlugInCache, OnlyTheNewestFileOfABundleIsRead) {
    TempDir dir;
    auto older = dir.write(cacheFileName("EQ", "a"), cacheText("EQ.aaxplugin", {named("Older")}));
    auto newer = dir.write(cacheFileName("EQ", "b"), cacheText("EQ.aaxplugin", {named("Newer")}));
    auto tie1 = dir.write(cacheFileName("Verb", "a"), cacheText("Verb.aaxplugin", {named("Listed first")}));
    auto tie2 = dir.write(cacheFileName("Verb", "b"), cacheText("Verb.aaxplugin", {named("Listed second")}));
    setModified(older, 1'700'000'000);
    setModified(newer, 1'700'000'000, 1);
    setModified(tie1, 1'700'000'000);
    setModified(tie2, 1'700'000'000);
    auto cache = Cache::load(dir.path(), std::nullopt, false);
    EXPECT_EQ(names(cache["EQ.aaxplugin"]), Strings{"Newer"});
    EXPECT_EQ(names(cache["Verb.aaxplugin"]), Strings{"Listed first"});

    setModified(older, 1'800'000'000);
    EXPECT_EQ(names(Cache::load(dir.path(), std::nullopt, false)["EQ.aaxplugin"]), Strings{"Older"});
}

TEST(ProToolsPlugInCache, LinksAndOtherFileKindsAreNeverRead) {
    TempDir dir;
    TempDir elsewhere;
    auto outside = elsewhere.write("secret.txt", cacheText("EQ.aaxplugin", {named("Planted")}));
    auto real = dir.write(cacheFileName("EQ", "a"), cacheText("EQ.aaxplugin", {named("Real")}));
    setModified(real, 1'700'000'000);
    // A link with a later date must neither be read nor push the real file aside.
    fs::create_symlink(outside, dir / cacheFileName("EQ", "b"));
    fs::create_symlink(outside, dir / cacheFileName("Linked"));
    ASSERT_EQ(::mkfifo((dir / cacheFileName("Pipe")).c_str(), 0600), 0);

    auto cache = Cache::load(dir.path(), std::nullopt, false);
    EXPECT_EQ(names(cache["EQ.aaxplugin"]), Strings{"Real"});
    EXPECT_FALSE(cache.contains("Linked.aaxplugin"));
    EXPECT_FALSE(cache.contains("Pipe.aaxplugin"));
}

TEST(ProToolsPlugInCache, FilesOfEightMillionBytesOrMoreAreSkipped) {
    TempDir dir;
    std::string body = cacheText("Big.aaxplugin", {named("Big")});
    auto padded = [&](std::size_t size) { return body + std::string(size - body.size(), '\n'); };
    dir.write(cacheFileName("Big"), padded(8'000'000));
    dir.write(cacheFileName("Fits"), padded(7'999'999));
    auto cache = Cache::load(dir.path(), std::nullopt, false);
    EXPECT_FALSE(cache.contains("Big.aaxplugin"));
    EXPECT_TRUE(cache.contains("Fits.aaxplugin"));
}

TEST(ProToolsPlugInCache, DamagedFilesGiveWhatTheyHold) {
    TempDir dir;
    // Cut in the middle of a record and of a two-byte character.
    std::string full = cacheText("Cut.aaxplugin", {named("Whole", 8), named("Caf\xC3\xA9 Verb")});
    dir.write(cacheFileName("Cut"), full.substr(0, full.find("\xA9")));
    // Invalid bytes are replaced, not rejected.
    dir.write(cacheFileName("Latin"), cacheText("Latin.aaxplugin", {named("Caf\xE9 \xFF\xFE")}));
    // Bytes that are no cache text at all.
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.push_back(static_cast<char>((i * 131 + 7) % 256));
    dir.write(cacheFileName("Garbage"), garbage);
    dir.write(cacheFileName("Fine"), cacheText("Fine.aaxplugin", {named("Fine")}));

    // All types: the cut record lost its type line.
    auto cache = Cache::load(dir.path(), std::nullopt, true);
    EXPECT_EQ(names(cache["Cut.aaxplugin"]), (Strings{"Whole", "Caf\xEF\xBF\xBD"}));
    EXPECT_EQ(cache["Cut.aaxplugin"][0].categoryMask, 8);
    EXPECT_EQ(names(cache["Latin.aaxplugin"]), Strings{"Caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD"});
    EXPECT_FALSE(cache.contains("Garbage.aaxplugin"));
    EXPECT_EQ(names(cache["Fine.aaxplugin"]), Strings{"Fine"});
}

// MARK: - Memo

TEST(ProToolsPlugInCache, MemoFollowsTheFolderDate) {
    TempDir dir;
    fs::path folder = dir / "AAXPlugInCache";
    EXPECT_TRUE(Cache::current(folder).empty());
    EXPECT_TRUE(Cache::current(folder).empty());

    fs::create_directory(folder);
    auto file = folder / cacheFileName("EQ");
    { std::ofstream(file) << cacheText("EQ.aaxplugin", {named("First")}); }
    setModified(folder, 1'700'000'000);
    EXPECT_EQ(names(Cache::current(folder)["EQ.aaxplugin"]), Strings{"First"});

    // Rewritten in place, the folder keeps its date: the memo answers.
    { std::ofstream(file, std::ios::trunc) << cacheText("EQ.aaxplugin", {named("Second")}); }
    setModified(folder, 1'700'000'000);
    EXPECT_EQ(names(Cache::current(folder)["EQ.aaxplugin"]), Strings{"First"});
    // The slot for all types is separate and reads afresh.
    EXPECT_EQ(names(Cache::currentAllTypes(folder)["EQ.aaxplugin"]), Strings{"Second"});

    setModified(folder, 1'700'000'001);
    EXPECT_EQ(names(Cache::current(folder)["EQ.aaxplugin"]), Strings{"Second"});
}

TEST(ProToolsPlugInCache, MemoisedReadsFromSeveralThreads) {
    TempDir dir;
    for (int i = 0; i < 20; ++i)
        dir.write(cacheFileName("P" + std::to_string(i)),
                  cacheText("P.aaxplugin", {named("P" + std::to_string(i))}));
    std::vector<std::thread> threads;
    std::vector<std::size_t> sizes(8);
    for (std::size_t t = 0; t < sizes.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round)
                sizes[t] = (t % 2 ? Cache::current(dir.path()) : Cache::currentAllTypes(dir.path())).size();
        });
    for (auto& thread : threads)
        thread.join();
    for (std::size_t size : sizes)
        EXPECT_EQ(size, 20u);
}
