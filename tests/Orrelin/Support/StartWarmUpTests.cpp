// The start's warm-up runs beside the threads that make ids and compile patterns: what they make
// while it runs, and after it, is what they make without it.

#include "Orrelin/Support/StartWarmUp.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Uuid.h"

#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace qel;

TEST(StartWarmUpTest, IdsAndPatternsMadeBesideItAreThoseMadeWithout) {
    std::vector<std::string> ids;
    std::vector<bool> matched;
    {
        StartWarmUp warmUp;
        std::thread other([&ids] {
            for (int i = 0; i < 50; ++i)
                ids.push_back(Uuid::random().string());
        });
        const Regex pattern(R"((?i)^reverb\s+\d+$)");
        for (const char* text : {"Reverb 2", "reverb  10", "Reverb", "a reverb 2"})
            matched.push_back(pattern.matches(text));
        other.join();
    }
    for (int i = 0; i < 50; ++i)
        ids.push_back(Uuid::random().string());
    EXPECT_EQ(matched, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    for (const auto& id : ids) {
        const auto parsed = Uuid::parse(id);
        ASSERT_TRUE(parsed) << id;
        EXPECT_EQ(id[14], '4') << "a random id of version 4";
        EXPECT_NE(std::string("89ab").find(static_cast<char>(std::tolower(id[19]))), std::string::npos) << id;
    }
    // Run where it is asked, it does the same and returns.
    StartWarmUp::run();
    EXPECT_TRUE(Regex("a+").matches("aaa"));
}
