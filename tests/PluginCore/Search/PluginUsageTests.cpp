#include "PluginCore/Search/PluginUsage.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {
Date day(int n) {
    return Date{86400.0 * n};
}
} // namespace

TEST(PluginUsage, NotesMoveDatesForwardAndCountInserts) {
    PluginUsage u;
    EXPECT_EQ(u, (PluginUsage{std::nullopt, std::nullopt, 0}));
    u.noteUsed(day(5));
    EXPECT_EQ(u, (PluginUsage{std::nullopt, day(5), 0}));
    u.noteUsed(day(3)); // older: nothing changes
    EXPECT_EQ(u.lastUsed, day(5));
    u.noteInserted(day(7));
    EXPECT_EQ(u, (PluginUsage{day(7), day(7), 1}));
    u.noteInserted(day(2)); // older: both dates stay, the count still grows
    EXPECT_EQ(u, (PluginUsage{day(7), day(7), 2}));
    u.noteInserted(day(7));
    EXPECT_EQ(u.insertCount, 3);

    EXPECT_NE(std::hash<PluginUsage>{}(PluginUsage{day(1), std::nullopt, 0}),
              std::hash<PluginUsage>{}(PluginUsage{std::nullopt, day(1), 0}));
}

TEST(PluginUsage, JsonInBothDateForms) {
    using F = PluginUsage::DateForm;
    const PluginUsage u{Date::fromISO8601("2026-03-01T10:00:00Z"), Date::fromISO8601("2026-03-02T08:30:00Z"),
                        4};
    EXPECT_EQ(json::write(u.toJson(F::iso8601), json::Style::compact),
              R"({"insertCount":4,"lastInserted":"2026-03-01T10:00:00Z","lastUsed":"2026-03-02T08:30:00Z"})");
    EXPECT_EQ(PluginUsage::fromJson(json::parse(json::write(u.toJson(F::iso8601))), F::iso8601), u);
    EXPECT_EQ(PluginUsage::fromJson(json::parse(json::write(u.toJson()))), u);
    EXPECT_EQ(json::write(PluginUsage{}.toJson(), json::Style::compact), R"({"insertCount":0})");

    EXPECT_EQ(PluginUsage::fromJson(json::parse(R"({"insertCount":3,"other":1})")), (PluginUsage{{}, {}, 3}));
    const char* broken[] = {R"({})", R"({"lastUsed":5})", R"({"insertCount":"3"})", R"({"insertCount":1.5})"};
    for (const char* text : broken)
        EXPECT_THROW(PluginUsage::fromJson(json::parse(text)), json::JsonError) << text;
    EXPECT_THROW(PluginUsage::fromJson(json::parse(R"({"insertCount":1,"lastUsed":"gestern"})"), F::iso8601),
                 json::JsonError);
    EXPECT_THROW(PluginUsage::fromJson(json::parse(R"({"insertCount":1,"lastUsed":"2026-03-01T10:00:00Z"})")),
                 json::JsonError);
}
