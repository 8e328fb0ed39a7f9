#include "PluginCore/Search/InstallDates.h"
#include "PluginCore/Search/UsageSeed.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

Plugin plugin(const std::string& name, const std::string& maker) {
    Plugin p;
    p.name = name;
    p.manufacturer = maker;
    p.id = Plugin::identity(name, maker);
    return p;
}

std::string line(const char* date, const char* source, const char* outcome, const char* name) {
    return std::string("{\"date\":\"") + date + "\",\"message\":\"\",\"outcome\":\"" + outcome +
           "\",\"plugin\":\"" + name + "\",\"source\":\"" + source + "\",\"target\":\"REAPER\"}\n";
}

Date at(const char* iso) {
    return *Date::fromISO8601(iso);
}

} // namespace

TEST(UsageSeed, CountsOnlyPlainInsertsOfOneKnownPlugin) {
    const Plugin echo = plugin("Echo", "Acme");
    const Plugin comp = plugin("Comp", "Acme");
    const Plugin compTwin = plugin("COMP", "Other"); // the same name, case aside
    const Plugin quick = plugin("Quick Verb", "Acme");
    TempDir dir;
    const auto log = dir.write(
        "insert-log.jsonl", line("2026-03-01T10:00:00Z", "Insert", "started", "Echo") +
                                line("2026-03-01T10:00:02Z", "Insert", "inserted", "echo") + "\n" +
                                line("2026-03-02T08:00:00Z", "Insert", "failed", "Echo") +
                                line("2026-03-03T08:00:00Z", "Insert", "cancelled", "Echo") +
                                line("2026-03-04T08:00:00Z", "Kette", "inserted", "Echo") +
                                line("2026-03-04T09:00:00Z", "Insert", "inserted", "Comp") +
                                line("2026-03-05T09:00:00Z", "Schnellstarter", "choice", "Quick Verb") +
                                line("2026-03-05T10:00:00Z", "Schnellsuche", "ignored", "Quick Verb") +
                                line("2026-03-06T10:00:00Z", "Insert", "inserted", "Unknown") + "not json\n");

    const auto table = UsageSeed::fromInsertLog(log, {echo, comp, compTwin, quick});
    ASSERT_EQ(table.size(), 2u);
    const auto& e = table.at(echo.id);
    EXPECT_EQ(e.insertCount, 1);
    EXPECT_EQ(e.lastInserted, at("2026-03-01T10:00:02Z"));
    EXPECT_EQ(e.lastUsed, at("2026-03-02T08:00:00Z"));
    const auto& q = table.at(quick.id);
    EXPECT_EQ(q.insertCount, 0);
    EXPECT_FALSE(q.lastInserted);
    EXPECT_EQ(q.lastUsed, at("2026-03-05T09:00:00Z"));

    EXPECT_TRUE(UsageSeed::fromInsertLog(dir / "missing.jsonl", {echo}).empty());
    const auto broken =
        dir.write("broken.jsonl", "\xff\xfe" + line("2026-03-01T10:00:00Z", "Insert", "inserted", "Echo"));
    EXPECT_TRUE(UsageSeed::fromInsertLog(broken, {echo}).empty())
        << "a log that is no UTF-8 text seeds nothing";
}

TEST(InstallDates, EarliestBirthOfTheBundlesAndNoneWithoutThem) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Echo.vst3");
    const auto born = InstallDates::creationDate(dir / "Echo.vst3");
    if (!born)
        GTEST_SKIP() << "this file system keeps no birth times";
    std::filesystem::create_symlink(dir / "Echo.vst3", dir / "Link.vst3");
    // The link's own birth, not its target's.
    EXPECT_TRUE(InstallDates::creationDate(dir / "Link.vst3").has_value());

    Plugin p;
    p.id = "echo";
    p.installations.emplace_back((dir / "Echo.vst3").string(), PluginFormat::vst3, "1", "",
                                 std::vector<std::string>{});
    p.installations.emplace_back((dir / "Gone.component").string(), PluginFormat::au, "1", "",
                                 std::vector<std::string>{});
    EXPECT_EQ(InstallDates::of(p), born);

    Plugin none;
    none.id = "none";
    const auto dates = InstallDates::compute({{"echo", {(dir / "Echo.vst3").string()}}, {"none", {}}});
    EXPECT_EQ(dates.at("echo"), born);
    ASSERT_TRUE(dates.contains("none"));
    EXPECT_FALSE(dates.at("none"));
    EXPECT_FALSE(InstallDates::of(none));
}
