// The activity line of a card by sort order, for one plug-in and for a family's members.

#include "Orrelin/MainWindow/Results/ActivityLabel.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(ActivityLabel, TextsBySortOrder) {
    const Date now = Date::fromSecondsSince1970(1'700'000'000);
    Plugin a, b, never;
    a.id = "a";
    b.id = "b";
    // This id gets no usage entry and no installation date, so it leads to the texts for missing
    // data.
    never.id = "never";
    std::map<std::string, PluginUsage> usage;
    usage["a"].lastInserted = now.addingSeconds(-3 * 3600);
    usage["a"].lastUsed = now.addingSeconds(-3 * 3600);
    usage["a"].insertCount = 4;
    usage["b"].lastInserted = now.addingSeconds(-2 * 86400);
    usage["b"].insertCount = 3;
    // Used but never inserted: recentlyUsed gives "vor 10 Minuten" from the 600 seconds, while
    // recentlyInserted still says it was never inserted.
    usage["used"].lastUsed = now.addingSeconds(-600);
    Plugin used;
    used.id = "used";
    const auto installed = [&](const Plugin& p) -> std::optional<Date> {
        if (p.id == "a")
            return Date::fromSecondsSince1970(1'704'067'200 + 86400 * 2); // 3 January 2024
        if (p.id == "b")
            return Date::fromSecondsSince1970(1'706'745'600); // 1 February 2024
        return std::nullopt;
    };
    const ActivitySources sources{usage, installed, now};
    struct Case {
        PluginSortOrder order;
        std::vector<const Plugin*> plugins;
        std::optional<std::string> text;
    };
    // For several plug-ins the label combines the members. The latest insertion wins, 3 hours over
    // 2 days. The counts add up, 4 + 3 = 7. For the installation the earlier date is expected, 3
    // January rather than 1 February, although b comes first in the list.
    const std::vector<Case> cases{
        {PluginSortOrder::name, {&a}, std::nullopt},
        {PluginSortOrder::manufacturer, {&a}, std::nullopt},
        {PluginSortOrder::recentlyInserted, {&never}, "Noch nie eingefügt"},
        {PluginSortOrder::mostInserted, {&never}, "Noch nie eingefügt"},
        {PluginSortOrder::recentlyUsed, {&never}, "Noch nicht verwendet"},
        {PluginSortOrder::recentlyUsed, {&used}, "Verwendet vor 10 Minuten"},
        {PluginSortOrder::recentlyInserted, {&used}, "Noch nie eingefügt"},
        {PluginSortOrder::recentlyInserted, {&b, &a}, "Eingefügt vor 3 Stunden"},
        {PluginSortOrder::mostInserted, {&a, &b}, "7× eingefügt"},
        {PluginSortOrder::recentlyAdded, {&b, &a}, "Installiert 3. Jan. 2024"},
        {PluginSortOrder::recentlyAdded, {&never}, "Installationsdatum unbekannt"},
    };
    // Comparing optionals keeps apart no label at all, as for name and maker order, and an empty
    // text.
    for (const auto& c : cases)
        EXPECT_EQ(activityLabel(c.order, c.plugins, sources), c.text) << rawValue(c.order);
}

TEST(ActivityLabel, RelativeTimesPickTheLargestUnit) {
    const Date now = Date::fromSecondsSince1970(1'700'000'000);
    EXPECT_EQ(relativeTime(now.addingSeconds(-30), now), "vor 30 Sekunden");
    // Exactly 86400 seconds already count as one day, not as 24 hours.
    EXPECT_EQ(relativeTime(now.addingSeconds(-86400), now), "vor 1 Tag");
    // The remainder is dropped: 400 days are one year and 35 days, and only the year is named.
    EXPECT_EQ(relativeTime(now.addingSeconds(-400 * 86400), now), "vor 1 Jahr");
}

} // namespace
} // namespace qel
