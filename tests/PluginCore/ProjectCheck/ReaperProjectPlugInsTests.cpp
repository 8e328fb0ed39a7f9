#include "PluginCore/ProjectCheck/ReaperProjectPlugIns.h"

#include <gtest/gtest.h>

using namespace qel;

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
    std::string longest = "rea" + std::string(77, 'x');
    EXPECT_EQ(ReaperProjectPlugIns::bundledModule(longest + ".dll"), longest);
    EXPECT_EQ(ReaperProjectPlugIns::bundledModule(longest + "x.dll"), std::nullopt);
}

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
