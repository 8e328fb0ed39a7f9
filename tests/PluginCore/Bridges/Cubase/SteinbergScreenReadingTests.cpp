#include "PluginCore/Bridges/Cubase/SteinbergScreenReading.h"
#include "support/cubase/CubaseFixtures.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using platform::Rect;
using R = SteinbergScreenReading;

namespace {

// A channel strip as the recogniser reads it: the rack heading at y 40 (10 high), slot rows every
// 20 points from y 65, the send section below slot 15 and the channel name under the rack.
struct Strip {
    std::vector<SteinbergWord> words;

    static Strip of(const CubaseSnapshot& s) {
        Strip strip;
        strip.add("Inserts", {10, 40, 40, 10});
        for (const auto& slot : s.slots)
            if (slot.occupied())
                strip.add(slot.name, {10, 60 + 20.0 * double(slot.index), 40, 10});
        strip.add("Sends", {10, 384, 30, 10});
        strip.add(s.track_name, {10, 420, 45, 10});
        return strip;
    }
    Strip& add(std::string text, Rect bounds) {
        words.push_back({std::move(text), bounds});
        return *this;
    }
    Strip& drop(const std::string& text) {
        std::erase_if(words, [&](const SteinbergWord& w) { return w.text == text; });
        return *this;
    }
};

} // namespace

TEST(SteinbergScreenReading, FitsTheGridToTheNamesTheSnapshotExpects) {
    const auto s = mixConsole({0, 1, 2});
    const auto grid = R::measure(Strip::of(s).words, s, 2, 3);
    EXPECT_DOUBLE_EQ(grid.left, 10);
    EXPECT_DOUBLE_EQ(grid.first, 65);
    EXPECT_DOUBLE_EQ(grid.pitch, 20);
    EXPECT_DOUBLE_EQ(grid.rackEnd, 384);
    EXPECT_EQ(grid.sourceCaption, (Rect{10, 100, 40, 10}));
    EXPECT_EQ(grid.trackCaption, (Rect{9, 419, 47, 12}));
    EXPECT_NEAR(grid.rowRect(3).y, 116.4, 1e-9);
    EXPECT_NEAR(grid.rowRect(3).maxY(), 133.6, 1e-9);
    EXPECT_DOUBLE_EQ(grid.dragAnchor().x, 69);
    EXPECT_DOUBLE_EQ(grid.holeAnchor(3).y, 125);
}

TEST(SteinbergScreenReading, RefusesEveryPictureThatDoesNotGiveOnePosition) {
    const auto s = mixConsole({0, 1, 2});
    struct Case {
        const char* what;
        CubaseSnapshot snapshot;
        Strip strip;
        int source, hole;
    };
    auto wrappedSideBySide =
        Strip::of(s).drop("Bass DI").add("Bass", {10, 420, 20, 10}).add("DI", {35, 420, 15, 10});
    const Case cases[] = {
        {"one occupied slot", mixConsole({0}), Strip::of(mixConsole({0})), 0, 1},
        {"a heading with a blank before the colon", s,
         Strip::of(s).drop("Inserts").add("Inserts :", {10, 40, 40, 10}), 2, 3},
        {"two channels' headings", s,
         Strip::of(s).add("Inserts", {10, 440, 40, 10}).add("Bass DI", {10, 460, 40, 10}), 2, 3},
        {"two captions under the heading", s, Strip::of(s).add("Bass DI", {12, 440, 45, 10}), 2, 3},
        {"no section below the rack", s, Strip::of(s).drop("Sends"), 2, 3},
        {"a name read twice near its row", s, Strip::of(s).add("FX 1", {12, 82, 40, 10}), 2, 3},
        {"a name not read", s, Strip::of(s).drop("FX 1"), 2, 3},
        {"the hole hidden under the sends", s, Strip::of(s).drop("Sends").add("Sends", {10, 130, 30, 10}), 2,
         3},
        {"a two-word name side by side", s, wrappedSideBySide, 2, 3},
        {"a source that is not occupied", s, Strip::of(s), 3, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(thrownText([&] { R::measure(c.strip.words, c.snapshot, c.source, c.hole); }),
                  R::positionMessage)
            << c.what;
}

TEST(SteinbergScreenReading, JoinsAChannelNameWrappedOntoTwoLines) {
    const auto s = mixConsole({0, 1, 2});
    auto strip = Strip::of(s).drop("Bass DI").add("Bass", {10, 420, 20, 10}).add("DI", {11, 433, 15, 10});
    EXPECT_EQ(R::measure(strip.words, s, 2, 3).trackCaption, (Rect{9, 419, 22, 25}));
    // Any letter case of a heading counts.
    auto upper = Strip::of(s).drop("Inserts").add("INSERT-EFFEKTE", {10, 40, 40, 10});
    EXPECT_DOUBLE_EQ(R::measure(upper.words, s, 2, 3).first, 65);
}

TEST(SteinbergScreenReading, TurnsObservationsIntoWindowSpaceWords) {
    const std::vector<platform::TextObservation> seen{{" EQ \n", 0.9f, {0.1, 0.75, 0.2, 0.05}},
                                                      {"faint", 0.44f, {0, 0, 1, 1}}};
    const auto words = R::words(seen, 200, 400);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, "EQ");
    const auto& b = words[0].bounds;
    EXPECT_NEAR(b.x, 20, 1e-9);
    EXPECT_NEAR(b.y, 80, 1e-9);
    EXPECT_NEAR(b.width, 40, 1e-9);
    EXPECT_NEAR(b.height, 20, 1e-9);
}

TEST(SteinbergScreenReading, ReadsRowLabelsLeftToRight) {
    EXPECT_EQ(R::rowLabel({{"Post", {30, 0, 20, 5}}, {"3 \u2013", {0, 0, 20, 5}}}), "3-post");
    EXPECT_EQ(R::rowLabel({{"3 \u2212 Pre", {0, 0, 20, 5}}}), "3-pre");
}

TEST(SteinbergScreenReading, TellsTheFaderSideFromTheContextMenu) {
    using S = SteinbergSide;
    struct Case {
        std::vector<std::string> lines;
        std::optional<S> side;
    };
    const Case cases[] = {
        {{"\u2713 Move To Post-Fader Slot", "Copy EQ Settings"}, S::pre},
        {{"An Pre-Fader-Position verschieben", "EQ Einstellungen kopieren"}, S::post},
        {{"move to post-fader slot", "move to pre-fader slot", "copy eq settings"}, std::nullopt},
        {{"move to post-fader slot", "copy Comp settings"}, std::nullopt},
        {{"3\u2022 move to post-fader slot", "paste settings: eq"}, S::pre},
        {{"3 \u2022 move to post-fader slot", "paste settings: eq"}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(R::menuSide(c.lines, "EQ"), c.side) << c.lines.front();
}

TEST(SteinbergScreenReading, ComparesWindowAndDisplayPixelsWithinTheTolerance) {
    // A 100 × 20 crop: 8000 bytes, so eight differences of exactly 3 are allowed.
    const std::vector<std::uint8_t> window(8000, 100);
    const auto with = [&](int count, int by) {
        auto display = window;
        for (int i = 0; i < count; ++i)
            display[std::size_t(i) * 4] = std::uint8_t(100 + by);
        return display;
    };
    EXPECT_TRUE(R::sameOnDisplay(window, std::vector<std::uint8_t>(8000, 102)));
    EXPECT_TRUE(R::sameOnDisplay(window, with(8, 3)));
    EXPECT_FALSE(R::sameOnDisplay(window, with(9, 3)));
    EXPECT_FALSE(R::sameOnDisplay(window, with(1, 4)));
    // The byte without colour is not compared.
    auto alpha = window;
    alpha[3] = 0;
    EXPECT_TRUE(R::sameOnDisplay(window, alpha));
}

TEST(SteinbergScreenReading, ComparesTheTrackCaptionByteForByte) {
    platform::Image a(40, 30);
    a.fill({0, 0, 40, 30}, {200, 200, 200, 255});
    a.fill({5, 5, 10, 5}, {20, 20, 20, 255});
    auto b = a;
    EXPECT_TRUE(R::sameTrackCaption(a, b, {4, 4, 12, 7}));
    b.setPixel(6, 6, {21, 20, 20, 255});
    EXPECT_FALSE(R::sameTrackCaption(a, b, {4, 4, 12, 7}));
    EXPECT_TRUE(R::sameTrackCaption(a, b, {20, 20, 5, 5}));
    EXPECT_FALSE(R::sameTrackCaption(a, platform::Image(41, 30), {0, 0, 5, 5}));
    EXPECT_FALSE(R::sameTrackCaption(a, a, {38, 0, 5, 5}));
    EXPECT_FALSE(R::sameTrackCaption(a, a, {0, 0, 0, 5}));
}
