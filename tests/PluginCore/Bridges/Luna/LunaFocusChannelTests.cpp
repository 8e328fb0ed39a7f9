// Finding the Focus Channel's insert slots in LUNA's flat list of window children, and the hits of
// the browser's result list.

#include "PluginCore/Bridges/Luna/LunaFocusChannel.h"

#include <gtest/gtest.h>

namespace qel::luna {
namespace {

using platform::Rect;

// Exercises the geometric reading of a channel strip and of a result list on hand-built item
// lists, with no running host involved. The small builders give items a role, texts and a frame on
// a shared grid: columns 120 points wide, headers 22 high, slots 44 high. column() combines them
// into a whole strip for readStrip(), which has to find the track button first. Tests of strip()
// pass the button's frame themselves, and tests of hasHits() need an outline with rows.
Item group(Rect frame) {
    return {"AXGroup", {""}, frame};
}
Item button(Rect frame, std::vector<std::string> texts = {""}) {
    return {"AXButton", std::move(texts), frame};
}
Item trackButton(double x, std::vector<std::string> texts = {"Gesang", trackButtonText}) {
    return button({x, 760, 120, 24}, std::move(texts));
}
Item header(double y, double x = 60) {
    return group({x, y, 120, 22});
}
Item slot(double y, double height = 44, double x = 60) {
    return button({x, y, 120, height});
}

// A column at x: headers at 60, 120, `sends`, `sends` + 80, and slots from 142 down.
std::vector<Item> column(double x, int slots, const std::string& track = "Gesang") {
    // The second header ends at 120 + 22 = 142, where the first slot starts. With 3 slots the last
    // one ends at 142 + 132 = 274 and the third header sits at 278, so a gap of 4 points remains.
    const double sends = 142 + 44.0 * slots + 4;
    std::vector<Item> items{header(60, x), header(120, x), header(sends, x), header(sends + 80, x)};
    // Out of reading order: the result is sorted by y.
    for (int i = slots - 1; i >= 0; --i)
        items.push_back(slot(142 + 44.0 * i, 44, x));
    // The track button must stay the last item: several tests swap or resize it through back().
    items.push_back(trackButton(x, {track, trackButtonText}));
    return items;
}

TEST(LunaFocusChannel, TheSlotsLieBetweenTheInsertsAndTheSendsHeaderSortedFromTheTop) {
    auto strip = readStrip(column(60, 3));
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->track, "Gesang");
    EXPECT_EQ(strip->slots, (std::vector<Rect>{{60, 142, 120, 44}, {60, 186, 120, 44}, {60, 230, 120, 44}}));
}

TEST(LunaFocusChannel, TheLeftTrackButtonWinsAndItsFirstOwnTextIsTheTrack) {
    // The right-hand column comes first in the list, so taking the first match would give Bass
    // with 2 slots. The position decides instead: x 60 beats x 300.
    auto items = column(300, 2, "Bass");
    auto left = column(60, 3, "Gesang");
    items.insert(items.end(), left.begin(), left.end());
    auto strip = readStrip(items);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->track, "Gesang");
    EXPECT_EQ(strip->slots.size(), 3u);

    // Texts: the marker first, an empty title, then the name.
    auto named = column(60, 1);
    named.back() = trackButton(60, {"", trackButtonText, "Bass"});
    EXPECT_EQ(readStrip(named)->track, "Bass");
}

TEST(LunaFocusChannel, NoStripWithoutAUsableTrackButton) {
    auto unnamed = column(60, 2);
    // With the marker and empty texts alone there is nothing to use as a track name, so the whole
    // strip is refused.
    unnamed.back() = trackButton(60, {trackButtonText, "", ""});
    EXPECT_FALSE(readStrip(unnamed));

    auto wide = column(60, 2);
    // The button's width is part of how it is recognised: 130 points instead of 120 rules it out
    // despite correct texts.
    wide.back().frame.width = 130;
    EXPECT_FALSE(readStrip(wide));

    auto unmarked = column(60, 2);
    unmarked.back() = trackButton(60, {"Gesang", "Track Name"});
    EXPECT_FALSE(readStrip(unmarked));
}

TEST(LunaFocusChannel, HeadersDecideTheBand) {
    // Frame of the track-name button. It fixes the column's left edge and width, and its top edge
    // at 760 is the lower limit for items.
    const Rect col{60, 760, 120, 24};
    // Three headers: none.
    EXPECT_FALSE(strip("T", col, {header(100), header(200), slot(222), header(300)}));
    // Five: only the band between the third and the fourth.
    auto five = strip("T", col,
                      {header(50), slot(72), header(130), header(200), slot(222), header(300), header(400)});
    // The band runs from 200 + 22 = 222 to 300. The slot at 72 lies between the first two headers
    // and is left out.
    ASSERT_TRUE(five);
    EXPECT_EQ(five->slots, (std::vector<Rect>{{60, 222, 120, 44}}));
    // Two bars 0.5 points apart are one header, so three remain.
    EXPECT_FALSE(strip("T", col, {header(100), header(100.5), header(200), slot(222), header(300)}));
    // A header of another width or height is none.
    EXPECT_FALSE(
        strip("T", col, {group({60, 100, 110, 22}), header(200), slot(222), header(300), header(400)}));
}

TEST(LunaFocusChannel, SlotButtonsMustFitTheBandTheColumnAndTheHeight) {
    const Rect col{60, 760, 120, 24};
    // The band here runs from 122 to 300. A missing strip and a strip without slots both count as
    // 0, so the table does not tell them apart.
    auto slotsOf = [&](Item candidate) {
        auto found = strip("T", col, {header(50), header(100), candidate, header(300), header(400)});
        return found ? found->slots.size() : 0u;
    };
    // Bottom edges show the tolerance: 257 + 44 = 301 passes against the header at 300, while 258
    // + 44 = 302 does not. The top edge has no such allowance, as 121 already fails against 122.
    struct Case {
        const char* what;
        Item item;
        std::size_t slots;
    } cases[] = {
        {"inside", slot(122), 1},
        {"39 points high", slot(122, 39), 0},
        {"reaching 1 point into the second-last header", slot(257), 1},
        {"reaching 2 points into it", slot(258), 0},
        {"starting above the band", slot(121), 0},
        {"left edge 2 points off the column", slot(122, 44, 62), 0},
        {"left edge 1.5 points off", slot(122, 44, 61.5), 1},
        {"a group, not a button", group({60, 122, 120, 44}), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(slotsOf(c.item), c.slots) << c.what;
    // Nothing below the track-name button's top edge belongs to the column.
    EXPECT_FALSE(
        strip("T", {60, 350, 120, 24}, {header(50), header(100), slot(122), header(300), header(400)}));
}

TEST(LunaFocusChannel, HitsAreRowsOfTheFirstOutlineAtTheLeftEdge) {
    // The list spans x 10 to 610 and y 100 to 700. A row at x 30 is therefore 20 points in, and
    // one at y 680 ends at 728, outside the list.
    const Item list{"AXOutline", {}, {10, 100, 600, 600}};
    auto row = [](double x, double height) { return Item{"AXGroup", {}, {x, 104, 300, height}}; };
    // The list at x 40 has its row at 60, again 20 points in, so it is the list's own position
    // that fails. In the last case the first outline holds no row, and the search does not move on
    // to the second.
    struct Case {
        const char* what;
        std::vector<Item> items;
        bool hits;
    } cases[] = {
        {"a row", {list, row(30, 48)}, true},
        {"a row 0.5 points off the height", {list, row(30, 48.5)}, true},
        {"a row of another height", {list, row(30, 40)}, false},
        {"a row only 10 points in", {list, row(20, 48)}, false},
        {"a row outside the list", {list, {"AXGroup", {}, {30, 680, 300, 48}}}, false},
        {"no list", {row(30, 48)}, false},
        {"a list too far right", {{"AXOutline", {}, {40, 100, 600, 600}}, row(60, 48)}, false},
        {"a row only of a later list", {{"AXOutline", {}, {10, 800, 100, 50}}, list, row(30, 48)}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hasHits(c.items), c.hits) << c.what;
}

} // namespace
} // namespace qel::luna
