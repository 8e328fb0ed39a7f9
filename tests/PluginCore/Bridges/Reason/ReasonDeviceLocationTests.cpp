// Finding cards again in later rack screenshots and comparing faceplate crops, on generated
// pictures at the card pitch, the search window of the scroll offset and the comparison thresholds.

#include "PluginCore/Bridges/Reason/ReasonVisualState.h"
#include "support/reason/ReasonPictures.h"
#include "support/sim/SimulatedTextRecognizer.h"

#include <array>
#include <gtest/gtest.h>

namespace qel::test {
namespace {

using namespace reason;
using RVS = ReasonVisualState;
using Bytes = RVS::Bytes;

RackPicture threeCards() {
    RackPicture r;
    r.label = "Drums";
    r.cards = {{"Comp", "Acme", true, {120, 60, 140, 255}},
               {"Delay", "Acme", true, {60, 120, 90, 255}},
               {"Reverb", "Other", true, {140, 110, 50, 255}}};
    return r;
}

// The list comes from RVS::chain itself, so the stored appearances are the crops that chain takes
// from this very picture.
std::vector<RVS::Device> devicesOf(const RackPicture& r, const Image& image) {
    sim::SimulatedTextRecognizer recognizer;
    return RVS::chain(image, r.label, r.isMaster, std::nullopt, std::nullopt, {recognizer, {}});
}

// A marked card spans 138 rows, from 11 to 148 below its card row, so neighbouring cards touch:
// 411 to 548, then 549 to 686.
RVS::SelectedCard markerOf(const RackPicture& r, int k) {
    return {cardRow(r, k) + 11, cardRow(r, k) + 148};
}

TEST(ReasonCardTest, CardRowsFollowThePitchBelowTheHeaderWhileWhollyOnScreen) {
    RackPicture r;
    r.label = "Drums";
    r.groupTop = 305; // header row 400
    struct Case {
        int position, height;
        std::optional<RVS::SelectedCard> card;
    };
    // Card 0 starts at 400 + 11 = 411 and card 1 a pitch of 138 rows later, at 549. The last row
    // may be at most the height minus 9: 548 fits in 557 rows but not in 556.
    for (const Case c : {Case{0, 600, RVS::SelectedCard{411, 548}}, Case{1, 700, RVS::SelectedCard{549, 686}},
                         Case{0, 556, std::nullopt}, Case{0, 557, RVS::SelectedCard{411, 548}},
                         Case{-1, 600, std::nullopt}}) {
        r.height = c.height;
        EXPECT_EQ(RVS::card(c.position, drawRack(r), false), c.card) << c.position << " in " << c.height;
    }
    EXPECT_EQ(RVS::card(0, Image(800, 600), false), std::nullopt);
}

TEST(ReasonLocateTest, TheSelectedCardIsFoundWithTheRackScrollBetweenTheScreenshots) {
    const RackPicture reference = threeCards();
    const Image verified = drawRack(reference);
    const auto devices = devicesOf(reference, verified);
    EXPECT_EQ(RVS::locate(markerOf(reference, 1), verified, verified, devices, false), (RVS::Located{1, 0}));

    // Marker and cards rise together by 10 rows, so the position stays 1 and the shift is −10.
    RackPicture scrolled = reference;
    scrolled.groupTop -= 10;
    EXPECT_EQ(RVS::locate(markerOf(scrolled, 1), drawRack(scrolled), verified, devices, false),
              (RVS::Located{1, -10}));
    // A content shift outside the window around the marked card is not searched.
    scrolled.groupTop = reference.groupTop - 40;
    // The marker keeps the reference rows while the cards lie 40 rows higher.
    EXPECT_EQ(RVS::locate(markerOf(reference, 1), drawRack(scrolled), verified, devices, false),
              std::nullopt);
}

TEST(ReasonLocateTest, WhatRulesALocationOut) {
    const RackPicture reference = threeCards();
    const Image verified = drawRack(reference);
    const auto devices = devicesOf(reference, verified);
    const auto marked = markerOf(reference, 1);
    EXPECT_EQ(RVS::locate(marked, verified, verified, {}, false), std::nullopt);

    // Off the master, one device that is not a VST3 rules the location out, even though both
    // pictures are identical and the marked card is another one.
    auto withCombinator = devices;
    withCombinator[2].isVST3 = false;
    EXPECT_EQ(RVS::locate(marked, verified, verified, withCombinator, false), std::nullopt);

    RackPicture taller = reference;
    taller.height += 1;
    EXPECT_EQ(RVS::locate(marked, drawRack(taller), verified, devices, false), std::nullopt);

    // One byte of the last card's faceplate differs.
    Image touched = verified;
    const auto area = RVS::vst3Faceplate(800, cardRow(reference, 2));
    auto p = touched.pixel(int(area.x) + 3, int(area.y) + 3);
    // Blue changes by 1. The touched card is not the marked one, so the unmarked cards have to
    // match too, and a VST3 exactly.
    p.b ^= 1;
    touched.setPixel(int(area.x) + 3, int(area.y) + 3, p);
    EXPECT_EQ(RVS::locate(marked, touched, verified, devices, false), std::nullopt);

    // Scrolled so far that the first card's area starts above the first usable row.
    RackPicture high = reference;
    high.groupTop = -80;
    const Image highImage = drawRack(high);
    EXPECT_EQ(RVS::locate(markerOf(high, 1), highImage, verified, devices, false), std::nullopt);
}

TEST(ReasonLocateTest, TwoPassingHypothesesGiveNoLocation) {
    RackPicture r = threeCards();
    // Card 1 is marked. With three equal devices it can be device 1 with shift 0, covering cards 0
    // to 2, or device 0 with shift 138, covering cards 1 to 3. As device 2 the list would start
    // above the first card. Two fits are ambiguous, so neither is taken.
    r.cards = {r.cards[0], r.cards[0], r.cards[0], r.cards[0]};
    const Image image = drawRack(r);
    const auto pixels = RVS::Pixels::from(image);
    std::vector<RVS::Device> devices;
    for (int k = 0; k < 3; ++k)
        devices.push_back({"Comp", "Acme", pixels->region(RVS::vst3Faceplate(800, cardRow(r, k))), true});
    EXPECT_EQ(RVS::locate(markerOf(r, 1), image, image, devices, false), std::nullopt);
}

TEST(ReasonLocateTest, OnTheMasterACombinatorIsComparedWithToleranceAndNeverTheMarkedCard) {
    RackPicture r = threeCards();
    r.isMaster = true;
    r.cards[0] = {"", "", false, {30, 90, 60, 255}};
    const Image verified = drawRack(r);
    const auto devices = devicesOf(r, verified);
    // As a VST3 this card would be compared exactly, and the pixels changed below would rule the
    // location out.
    ASSERT_FALSE(devices[0].isVST3);
    Image examined = verified;
    // Two pixels of the Combinator's faceplate change a lot: within 3 per 1000.
    const auto area = RVS::combinatorFaceplate(800, cardRow(r, 0));
    examined.fill({area.x + 10, area.y + 10, 2, 1}, Rgba{255, 255, 255, 255});
    EXPECT_EQ(RVS::locate(markerOf(r, 1), examined, verified, devices, true), (RVS::Located{1, 0}));
    EXPECT_EQ(RVS::locate(markerOf(r, 0), examined, verified, devices, true), std::nullopt);
    // The master header no longer correlates with the reference.
    Image header = examined;
    // The fills give the 123 header rows a new pattern, 60 red rows above 63 dark ones with a
    // bright block. A mere change in brightness would leave the correlation as it was.
    header.fill({60, double(r.groupTop + 5), 237, 123}, Rgba{10, 10, 10, 255});
    header.fill({60, double(r.groupTop + 5), 237, 60}, Rgba{200, 10, 10, 255});
    header.fill({60, double(r.groupTop + 65), 20, 63}, Rgba{240, 240, 240, 255});
    EXPECT_EQ(RVS::locate(markerOf(r, 1), header, verified, devices, true), std::nullopt);
}

TEST(ReasonSourceNameTest, TheChannelLabelAboveTheCardGivesTheNameRow) {
    sim::SimulatedTextRecognizer recognizer;
    const RVS::Recognizer reader{recognizer, {}};
    Image image(800, 600);
    // The call count tells the two refusals apart. With the card's top row at 75 nothing is
    // recognised, for lack of room above it; at 76 the area is read once and no label is found.
    EXPECT_EQ(RVS::sourceNamePoint(image, {75, 200}, reader), std::nullopt);
    EXPECT_EQ(recognizer.calls(), 0);
    EXPECT_EQ(RVS::sourceNamePoint(image, {76, 200}, reader), std::nullopt);
    EXPECT_EQ(recognizer.calls(), 1);

    struct Case {
        std::vector<std::string> texts;
        std::optional<platform::Point> point;
    };
    // The label's 16 rows start at 62, so its middle is 70, while column 105 does not come from
    // the label, which stands at column 730. A second text gives no point, nor does a longer word
    // starting with Mix.
    for (const Case& c : {Case{{"MIX"}, platform::Point{105, 52 + 18}}, Case{{"Track", "Mix"}, std::nullopt},
                          Case{{"Mixer"}, std::nullopt}}) {
        Image labelled(800, 600);
        for (std::size_t i = 0; i < c.texts.size(); ++i)
            drawText(labelled, c.texts[i], {730, 62 + 30.0 * double(i), 40, 16});
        EXPECT_EQ(RVS::sourceNamePoint(labelled, {200, 340}, reader), c.point) << c.texts.front();
    }
}

TEST(ReasonPlusTest, ThePlusControlIsAHoleOfAtMostFourRowsInACyanSquare) {
    // The hole covers columns 398 to 402 around 400, and the cyan reaches 8 rows beyond it above
    // and below.
    auto picture = [](int first, int last, int height = 700) {
        Image image(800, height);
        image.fill({0, 0, 800, double(height)}, rackGround);
        image.fill({392, double(first - 8), 17, double(last - first + 17)}, cyan);
        image.fill({398, double(first), 5, double(last - first + 1)}, rackGround);
        return image;
    };
    // The middle of rows 500 to 503 is rounded down: 1003 / 2 = 501.
    EXPECT_EQ(RVS::plusBelow({300, 501}, picture(500, 503)), (platform::Point{400, 501}));
    EXPECT_EQ(RVS::plusBelow({300, 501}, picture(500, 504)), std::nullopt);
    Image twoHoles = picture(500, 500);
    twoHoles.fill({398, 505, 5, 1}, rackGround);
    EXPECT_EQ(RVS::plusBelow({300, 502}, twoHoles), std::nullopt);
    // A card near the top searches from row 8; near the bottom to height − 9.
    EXPECT_EQ(RVS::plusBelow({0, 20}, picture(8, 8)), (platform::Point{400, 8}));
    // These limits leave room for the 8 cyan rows: below a hole at 691 they end on row 699, the
    // last of 700.
    EXPECT_EQ(RVS::plusBelow({0, 670}, picture(691, 691)), (platform::Point{400, 691}));
    EXPECT_EQ(RVS::plusBelow({0, 671}, picture(692, 692)), std::nullopt);
}

TEST(ReasonMasterAppendTest, TheAppendPointLiesAboveTheGroupsLastRow) {
    RackPicture r = threeCards();
    r.isMaster = true;
    const Image plain = drawRack(r);
    const platform::Point expected{400, double(groupLast(r) - 24)};
    EXPECT_EQ(RVS::masterAppendPoint(plain, false), expected);
    // With true the control must be visible, so the plain rack throws where false gave the
    // computed point.
    EXPECT_THROW(RVS::masterAppendPoint(plain, true), DAWInsertError);
    r.appendControl = true;
    Image visible = drawRack(r);
    EXPECT_EQ(RVS::masterAppendPoint(visible, true), expected);
    // One cyan pixel at the point is enough to refuse the picture accepted just before.
    visible.setPixel(400, int(expected.y), cyan);
    EXPECT_THROW(RVS::masterAppendPoint(visible, true), DAWInsertError);
    r.width = 629;
    EXPECT_THROW(RVS::masterAppendPoint(drawRack(r), false), DAWInsertError);
}

TEST(ReasonGroupBottomTest, AGroupTouchesTheBottomWhenAFramedRunReachesItsLastRows) {
    struct Case {
        int first, last, height;
        bool touches;
    };
    // The run must be longer than 100 rows and end at height − 13 or lower: 287 to 387 has 101
    // rows and ends at 400 − 13, 286 to 386 ends one row too early, and 298 to 397 has just 100
    // rows. The last run meets both rules with 197 rows ending at 296, but a picture of 299 rows
    // is refused.
    for (const Case c : {Case{287, 387, 400, true}, Case{286, 386, 400, false}, Case{298, 397, 400, false},
                         Case{100, 296, 299, false}}) {
        Image image(700, c.height);
        image.fill({20, double(c.first), 1, double(c.last - c.first + 1)}, cyan);
        image.fill({679, double(c.first), 1, double(c.last - c.first + 1)}, cyan);
        EXPECT_EQ(RVS::selectedGroupTouchesBottom(image), c.touches) << c.first << "…" << c.last;
    }
}

Bytes crop(std::initializer_list<std::array<std::uint8_t, 4>> pattern, std::size_t pixels) {
    Bytes out;
    std::size_t i = 0;
    // The pattern repeats and may break off midway: two colours over 99 pixels give 396 bytes and
    // end on the first colour. An empty pattern would never end this loop.
    while (out.size() < pixels * 4)
        for (const auto& p : pattern)
            if (i++ < pixels)
                out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(ReasonFaceplateTest, SameFaceplateToleratesBrightnessAndContrastOnly) {
    const Bytes twoColours = crop({{10, 20, 30, 0}, {200, 180, 160, 0}, {90, 90, 90, 0}}, 120);
    Bytes raised = twoColours, negative = twoColours;
    for (std::size_t i = 0; i < raised.size(); ++i)
        if (i % 4 != 3) {
            raised[i] = std::uint8_t(raised[i] + 10);
            negative[i] = std::uint8_t(255 - negative[i]);
        }
    const Bytes flat = crop({{90, 90, 90, 0}}, 120);
    const Bytes short1 = crop({{10, 20, 30, 0}, {200, 180, 160, 0}}, 99);
    Bytes short2 = short1;
    // The flipped bit keeps the two crops from being equal byte for byte. At 99 pixels even this
    // smallest difference is not tolerated.
    short2[0] ^= 1;
    struct Case {
        const char* what;
        Bytes a, b;
        bool same;
    };
    // The negative has the same contrast in reverse, and the flat crop has no contrast to compare.
    // Two empty crops count as the same.
    for (const Case& c :
         {Case{"empty", {}, {}, true}, Case{"raised by 10", twoColours, raised, true},
          Case{"negative", twoColours, negative, false}, Case{"flat", flat, twoColours, false},
          Case{"396 bytes", short1, short2, false},
          Case{"other length", twoColours, Bytes(twoColours.begin(), twoColours.end() - 4), false}})
        EXPECT_EQ(RVS::sameFaceplate(c.a, c.b), c.same) << c.what;
}

TEST(ReasonFaceplateTest, AppearanceIsExactForVST3AndToleratesThreeChangedPixelsPerThousandOtherwise) {
    const Bytes stored = crop({{100, 100, 100, 255}}, 1000);
    auto changed = [&](int count, int by, int channel) {
        Bytes b = stored;
        for (int k = 0; k < count; ++k)
            b[std::size_t(k) * 4 + std::size_t(channel)] = std::uint8_t(100 + by);
        return b;
    };
    Bytes allBy40 = stored;
    for (std::size_t i = 0; i < allBy40.size(); ++i)
        if (i % 4 != 3)
            allBy40[i] = 140;
    Bytes fourthBytes = stored;
    for (std::size_t i = 3; i < fourthBytes.size(); i += 4)
        fourthBytes[i] = 0;
    // Three changed pixels are too many here: 3 × 1000 = 3000 is more than 3 × 999 = 2997.
    const Bytes small = crop({{100, 100, 100, 255}}, 999);
    Bytes smallThree = small;
    for (int k = 0; k < 3; ++k)
        smallThree[std::size_t(k) * 4 + 1] = 141;
    struct Case {
        const char* what;
        Bytes stored, fresh;
        bool isVST3, matches;
    };
    // Outside VST3 a pixel counts as changed when a channel differs by more than 40, so a whole
    // crop at 140 still matches, while three pixels at 141 use up the allowance. The fourth byte
    // is ignored there but counts for a VST3. Three bytes are not a whole pixel and do not match.
    for (const Case& c : {Case{"VST3, one byte", stored, changed(1, 1, 0), true, false},
                          Case{"VST3, fourth byte", stored, fourthBytes, true, false},
                          Case{"VST3, same", stored, stored, true, true},
                          Case{"3 changed by 41", stored, changed(3, 41, 1), false, true},
                          Case{"4 changed by 41", stored, changed(4, 41, 1), false, false},
                          Case{"all by 40", stored, allBy40, false, true},
                          Case{"fourth bytes only", stored, fourthBytes, false, true},
                          Case{"999 pixels, 3 changed", small, smallThree, false, false},
                          Case{"3 bytes", Bytes{1, 2, 3}, Bytes{1, 2, 4}, false, false}})
        EXPECT_EQ(RVS::appearanceMatches(c.stored, c.fresh, c.isVST3), c.matches) << c.what;
}

TEST(ReasonFaceplateTest, PreservedDevicesAreTheSameKindsAndLooksInOrder) {
    const RVS::Device a{"Comp", "Acme", crop({{1, 2, 3, 4}}, 10), true};
    const RVS::Device b{"Delay", "Acme", crop({{9, 8, 7, 6}}, 10), true};
    RVS::Device renamed = a;
    renamed.name = "Compressor";
    renamed.vendor = "Other";
    RVS::Device combinator = a;
    combinator.isVST3 = false;
    RVS::Device lookalike = b;
    lookalike.appearance = a.appearance;
    using List = std::vector<RVS::Device>;
    struct Case {
        const char* what;
        List before, after;
        bool preserved;
    };
    // Kind, appearance and order decide, not names: the renamed device is accepted, while the
    // Combinator is refused although its crop equals that of a.
    for (const Case& c : {Case{"empty", {}, {}, true}, Case{"shorter", {a, b}, {a}, false},
                          Case{"renamed", {a, b}, {renamed, b}, true}, Case{"swapped", {a, b}, {b, a}, false},
                          Case{"swapped lookalikes", {a, lookalike}, {lookalike, a}, true},
                          Case{"other kind", {a}, {combinator}, false}})
        EXPECT_EQ(RVS::preservesDevices(c.before, c.after), c.preserved) << c.what;
}

} // namespace
} // namespace qel::test
