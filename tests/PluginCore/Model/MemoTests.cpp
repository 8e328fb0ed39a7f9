/*
 * Exercises a string cache that runs a callback for a missing key, and the helper that splits
 * joined-up names into lower-case words.
 */
#include "PluginCore/Model/Memo.h"

#include <gtest/gtest.h>
#include <thread>

using namespace qel;

TEST(Memo, ComputesOncePerKeyAndKeepsCase) {
    Memo memo;
    int runs = 0;
    auto upper = [&](const std::string& k) {
        return memo.value(k, [&] {
            ++runs;
            return k + "!";
        });
    };
    EXPECT_EQ(upper("EQ"), "EQ!");
    EXPECT_EQ(upper("EQ"), "EQ!");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(upper("eq"), "eq!");
    EXPECT_EQ(runs, 2);
}

TEST(Memo, EmptiesWholeAtTheLimit) {
    Memo memo;
    for (int i = 0; i < 20000; ++i)
        memo.value(std::to_string(i), [&] { return std::string("v"); });
    EXPECT_EQ(memo.size(), 20000u);
    int runs = 0;
    // With 20000 entries stored, one more key clears them all and leaves only itself, so "0" has
    // to be computed again and the counter reaches 2.
    memo.value("new", [&] {
        ++runs;
        return std::string("n");
    });
    EXPECT_EQ(memo.size(), 1u);
    memo.value("0", [&] {
        ++runs;
        return std::string("v");
    });
    EXPECT_EQ(runs, 2);
}

TEST(Memo, ComputationMayUseAnotherMemoAndThreadsShareIt) {
    Memo outer, inner;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                auto k = std::to_string(i % 50);
                // The inner lookup runs inside the outer computation, while four threads request
                // the same 50 keys.
                EXPECT_EQ(outer.value(k, [&] { return inner.value(k, [&] { return k + k; }); }), k + k);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(outer.size(), 50u);
}

TEST(Memo, CamelSeparated) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"AUNetSend", "au net send"},
        {"EQAnalyzer", "eq analyzer"},
        {"Comp76Mk2", "comp76mk2"},
        {"tape delay", "tape delay"},
        {"", ""},
        {"ABC", "abc"},
        {"ABCd", "ab cd"},
        {"aB", "a b"},
        {"SuperTapDelay", "super tap delay"},
        {"ÜberDrive", "über drive"},
        {"CaféBar", "cafébar"},
    };
    // A capital opens a word after a plain lower-case letter or as the last of a run before one:
    // "EQAnalyzer" gives "eq analyzer". Neither digits nor "é" cause a split.
    for (const auto& c : cases)
        EXPECT_EQ(Memo::camelSeparated(c.in), c.out) << c.in;
}
