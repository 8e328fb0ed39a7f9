#include "PluginCore/Classification/PluginGroupNames.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qel;

TEST(PluginGroupNames, NamesBelongTogether) {
    auto plugins = [](std::vector<std::string> names) {
        std::vector<Plugin> out;
        for (auto& name : names) {
            Plugin p;
            p.name = std::move(name);
            p.manufacturer = "Acme";
            out.push_back(std::move(p));
        }
        return out;
    };
    struct Case {
        std::vector<std::string> names;
        bool together;
    };
    const Case cases[] = {
        {{}, true},
        {{"Anything"}, true},
        {{"Pro-Q 3", "Pro-Q 4"}, true}, // shared start "proq"
        {{"EQ", "EQ Pro"}, false},      // "eq" is too short for either rule
        {{"Vintage Comp", "Comp Vintage X"}, true},
        {{"The Verb", "The Delay"}, false},                          // "the" is a stop word
        {{"Vintage Comp", "Comp Vintage X", "Modern Delay"}, false}, // every name must share the word
        {{"Foo Mono", "Foo Stereo", "Foo"}, true},
        // The channel suffix goes first: "EQ" and "EQ Monster" share no four-character start.
        {{"EQ Mono", "EQ Monster"}, false},
        {{"Kanal Mono", "kanal (Stereo)"}, true},
        // Words of any script, compared in lower case.
        {{"Клон Drive", "Drive КЛОН"}, true},
        {{"Échos", "Big ÉCHOS"}, true},
        {{"Mono Audio", "Stereo Audio"}, false}, // only stop words in common
    };
    for (const auto& c : cases) {
        std::string label;
        for (const auto& n : c.names)
            label += n + " | ";
        EXPECT_EQ(PluginGroupNames::namesBelongTogether(plugins(c.names)), c.together) << label;
    }
}
