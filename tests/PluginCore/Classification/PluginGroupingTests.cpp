#include "PluginCore/Classification/PluginGrouping.h"

#include <gtest/gtest.h>
#include <thread>

using namespace qel;

namespace {

Plugin plugin(std::string name, std::string manufacturer) {
    Plugin p;
    p.name = std::move(name);
    p.manufacturer = std::move(manufacturer);
    return p;
}

} // namespace

TEST(PluginGrouping, ProductNameDropsMakerPrefixAndFormatWord) {
    struct Case {
        const char* manufacturer;
        const char* name;
        const char* product;
    };
    const Case cases[] = {
        {"FabFilter", "FabFilter Pro-Q 3", "Pro-Q 3"},
        {"FabFilter", "  FabFilter: Pro-Q 3\t", "Pro-Q 3"},
        {"FabFilter", "fabfilter_Pro-Q 3", "Pro-Q 3"},
        {"FabFilter", "FabFilter \u2013 Pro-Q 3", "Pro-Q 3"},
        {"FabFilter", "FabFilterPro-Q 3", "FabFilterPro-Q 3"}, // no separator after the maker
        {"FabFilter", "Pro-Q 3 (AU)", "Pro-Q 3"},
        {"FabFilter", "Pro-Q 3_AAX", "Pro-Q 3"},
        {"FabFilter", "Pro-Q 3 vst3", "Pro-Q 3"},
        {"FabFilter", "Pro-Q 3 (VST", "Pro-Q 3"},
        {"FabFilter", "Pro-Q 3 - VST", "Pro-Q 3"},
        {"FabFilter", "Pro-Q 3 VST3 (Mono)", "Pro-Q 3 (Mono)"},
        {"FabFilter", "Pro-Q 3 AAX Stereo", "Pro-Q 3 Stereo"},
        {"Waves", "C4 AU (m->s)", "C4 (m->s)"},
        {"FabFilter", "Pro-Q 3 VST3 (Mono) x", "Pro-Q 3 VST3 (Mono) x"},
        {"iZotope", "Ozone 9 AUX", "Ozone 9 AUX"},
        {"iZotope", "AAX", "AAX"},                 // the word needs something to introduce it
        {"Valhalla DSP", "Valhalla Room", "Room"}, // the built-in key is the form that matches
        {"Valhalla DSP", "ValhallaRoom", "ValhallaRoom"},
        {"Valhalla DSP", "Valhalla", "Valhalla"},
        {"Valhalla DSP", "Valhalla DSP Supermassive", "Supermassive"}, // longest form first
        {"UAD", "Universal Audio: Neve 1073", "Neve 1073"},            // display spelling
        {"Acustica Audio", "Ash x64", "Ash"},
        {"Acustica", "Ash X64", "Ash"},
        {"Acustica Audio", "Ash x64 (AU)", "Ash"},
        {"FabFilter", "Ash x64", "Ash x64"},
        {"A.B.C. (Audio)", "A.B.C. (Audio) Comp", "Comp"}, // metacharacters in the maker are literal
        {"", "", ""},
        {"FabFilter", "FabFilter ", "FabFilter"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PluginGrouping::productName(plugin(c.name, c.manufacturer)), c.product)
            << c.manufacturer << " | " << c.name;
}

TEST(PluginGrouping, KeyJoinsBuiltInMakerKeyAndNormalisedProduct) {
    EXPECT_EQ(PluginGrouping::key(plugin("FabFilter Pro-Q 3", "FabFilter")), "fabfilter:proq3");
    EXPECT_EQ(PluginGrouping::key(plugin("Pro-Q 3 (AU)", "FabFilter")), "fabfilter:proq3");
    EXPECT_EQ(PluginGrouping::key(plugin("Pro-Q 3_AAX", "FABFILTER")), "fabfilter:proq3");
    EXPECT_EQ(PluginGrouping::key(plugin("LA-2A", "UAD")), "universalaudio:la2a");
    EXPECT_EQ(PluginGrouping::key(plugin("LA-2A", "uaudio")), "universalaudio:la2a");
    EXPECT_EQ(PluginGrouping::key(plugin("Crème", "Ünique")), "unique:creme");
    EXPECT_EQ(PluginGrouping::key(plugin("", "")), ":");
}

TEST(PluginGrouping, ProductNamesAreRememberedByMakerAndName) {
    const Plugin p = plugin("Memo Check 7 (AAX)", "Memo Maker");
    EXPECT_EQ(PluginGrouping::productName(p), "Memo Check 7");
    std::size_t before = PluginGrouping::productNames().size();
    EXPECT_EQ(PluginGrouping::productName(p), "Memo Check 7");
    EXPECT_EQ(PluginGrouping::productNames().size(), before);
    EXPECT_EQ(PluginGrouping::productNames().limit(), 20000u);
    // The separator keeps maker and name apart: these two are different keys.
    EXPECT_EQ(PluginGrouping::productName(plugin("b Thing", "a")), "b Thing");
    EXPECT_EQ(PluginGrouping::productName(plugin("Thing", "a b")), "Thing");

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                auto name = "Maker Plug " + std::to_string((i + t) % 50) + " VST3";
                EXPECT_EQ(PluginGrouping::productName(plugin(name, "Maker")),
                          "Plug " + std::to_string((i + t) % 50));
            }
        });
    for (auto& th : threads)
        th.join();
}
