// The mixer, card selection, rack group and chain readings on small generated pictures, at the
// boundaries of their sizes, colours, runs and card pitch.

#include "PluginCore/Bridges/Reason/ReasonVisualState.h"
#include "support/reason/ReasonPictures.h"
#include "support/sim/SimulatedTextRecognizer.h"

#include <gtest/gtest.h>

namespace qel::test {
namespace {

using namespace reason;
using RVS = ReasonVisualState;
using Kind = RVS::CardSelection::Kind;

class ReasonScreenAnalysisTest : public ::testing::Test {
protected:
    RVS::Mixer mixer(const Image& image) { return RVS::mixer(image, reader); }
    // The message a reading fails with, or "" when it succeeds.
    template <typename F> std::string failure(F&& f) {
        // Callers tell a refusal from a success by the empty message, so this works as long as the
        // error carries a text. Exceptions of unrelated types pass through and fail the test.
        try {
            f();
        } catch (const DAWInsertError& e) {
            return e.what();
        }
        return {};
    }
    static MixerPicture twoChannels(std::optional<int> selected = 1) {
        MixerPicture m;
        m.channels = {"Bass", "Drums"};
        m.selected = selected;
        return m;
    }
    static RackPicture rack(int cards) {
        RackPicture r;
        r.label = "Drums";
        // Names and colours differ from card to card. Red rises by 20 a card and stays within a
        // byte up to k = 9, where it is 240.
        for (int k = 0; k < cards; ++k)
            r.cards.push_back({"Effect " + std::to_string(k), "Maker " + std::to_string(k), true,
                               Rgba{std::uint8_t(60 + 20 * k), 80, 110, 255}});
        return r;
    }
    std::vector<RVS::Device> chain(const Image& image, const std::string& track = "Drums",
                                   std::optional<RVS::ExpectedDevice> expected = std::nullopt,
                                   std::optional<RVS::RackNameNeedsVerification> verified = std::nullopt) {
        return RVS::chain(image, track, false, expected, verified, reader);
    }

    // Declared before reader, which is initialised from it and passes requests on to it, so
    // calls() counts what the readings recognise. GoogleTest builds a new fixture for each test,
    // so the count starts at zero.
    sim::SimulatedTextRecognizer recognizer;
    RVS::Recognizer reader{recognizer, {}};
};

TEST_F(ReasonScreenAnalysisTest, TheSelectedStripGivesItsNameOutlineAndEditInsertsPoint) {
    const MixerPicture m = twoChannels();
    const auto found = mixer(drawMixer(m));
    EXPECT_EQ(found.name, "Drums");
    EXPECT_FALSE(found.isMaster);
    EXPECT_EQ(found.strip, (platform::Rect{double(stripLeft(1)), double(bandLast(m)), 63, 59}));
    EXPECT_EQ(found.editInserts, (platform::Point{double(stripLeft(1) + 31), double(m.editInsertsRow + 2)}));
}

TEST_F(ReasonScreenAnalysisTest, MixerPicturesBelowTheSmallestSizeAreRefusedBeforeScanning) {
    struct Case {
        int width, height;
        bool read;
    };
    // 850 × 520 is the smallest size that is read; the two refused pictures fall short by one,
    // each on a different side.
    for (const Case c : {Case{849, 600, false}, Case{900, 519, false}, Case{850, 520, true}}) {
        MixerPicture m = twoChannels();
        m.width = c.width;
        m.height = c.height;
        EXPECT_EQ(failure([&] { mixer(drawMixer(m)); }).empty(), c.read) << c.width << "×" << c.height;
    }
}

TEST_F(ReasonScreenAnalysisTest, TheOutlineMustBeTwoNarrowRuns63Or159Apart) {
    const MixerPicture m = twoChannels();
    const int left = stripLeft(1);
    struct Case {
        const char* what;
        int leftWidth;
        int rightAt;
        bool read;
    };
    for (const Case c : {Case{"3 wide", 3, 63, true}, Case{"4 wide", 4, 63, false},
                         Case{"62 apart", 1, 62, false}, Case{"64 apart", 1, 64, false}}) {
        Image image = drawMixer(m);
        // The drawn right line is wiped first, since it would still stand 63 columns from the left
        // one and could be accepted in the cases of 62 and 64.
        image.fill({double(left + 63), 30, 1, double(m.height - 60)}, mixerGround);
        image.fill({double(left), 30, double(c.leftWidth), double(m.height - 60)}, cyan);
        image.fill({double(left + c.rightAt), 30, 1, double(m.height - 60)}, cyan);
        EXPECT_EQ(failure([&] { mixer(image); }).empty(), c.read) << c.what;
    }
}

TEST_F(ReasonScreenAnalysisTest, TheMasterSectionIsReadWithoutRecognitionOnlyAtTheRightEdge) {
    MixerPicture m = twoChannels(std::nullopt);
    m.masterSelected = true;
    const auto master = mixer(drawMixer(m));
    EXPECT_EQ(master.name, "Master Section");
    EXPECT_TRUE(master.isMaster);
    EXPECT_EQ(master.strip.width, 159);
    EXPECT_EQ(recognizer.calls(), 0);
    m.masterMargin = 29;
    // At a margin of 29 the same outline no longer counts as the master section, and the reading
    // fails instead of guessing a channel.
    EXPECT_EQ(failure([&] { mixer(drawMixer(m)); }), RVS::mixerMessage);
}

TEST_F(ReasonScreenAnalysisTest, TheRedBandMustBeTwoToEightConsecutiveRows) {
    struct Case {
        int rows;
        bool gap;
        bool read;
    };
    for (const Case c : {Case{1, false, false}, Case{2, false, true}, Case{8, false, true},
                         Case{9, false, false}, Case{3, true, false}}) {
        MixerPicture m = twoChannels();
        m.bandRows = c.rows;
        Image image = drawMixer(m);
        // The middle one of three rows is wiped, which leaves two runs of one row. The fill starts
        // one column in and is 62 wide, so the outline columns at 0 and 63 stay whole.
        if (c.gap)
            image.fill({double(stripLeft(1) + 1), double(m.bandTop + 1), 62, 1}, mixerGround);
        EXPECT_EQ(failure([&] { mixer(image); }).empty(), c.read) << c.rows << (c.gap ? " with a gap" : "");
    }
}

TEST_F(ReasonScreenAnalysisTest, NameFieldTextsAreJoinedTopDownAndMustBeOneToThree) {
    const MixerPicture m = twoChannels();
    const int left = stripLeft(1), b = bandLast(m);
    Image image = drawMixer(m);
    // Recognised after the lower one, but it stands above it.
    drawText(image, "Lead", {double(left + 8), double(b + 13), 47, 10});
    // The order follows the rows and not the recognition: the text at b + 13 comes before the
    // drawn name.
    EXPECT_EQ(mixer(image).name, "Lead Drums");
    // Together with Drums and Lead these make four texts, one more than allowed.
    drawText(image, "Two", {double(left + 8), double(b + 42), 47, 8});
    drawText(image, "Three", {double(left + 8), double(b + 50), 47, 8});
    EXPECT_EQ(failure([&] { mixer(image); }), RVS::mixerMessage);

    MixerPicture punctuation = m;
    punctuation.channels[1] = "--";
    EXPECT_EQ(failure([&] { mixer(drawMixer(punctuation)); }), RVS::mixerMessage);
}

TEST_F(ReasonScreenAnalysisTest, TwoEditInsertsLabelsLeaveNoRow) {
    const MixerPicture m = twoChannels();
    Image image = drawMixer(m);
    const auto pixels = RVS::Pixels::from(image);
    EXPECT_EQ(RVS::editInsertsRow(*pixels, stripLeft(1), bandLast(m)), m.editInsertsRow + 2);
    drawEditInserts(image, stripLeft(1), 200);
    // Two labels are ambiguous: editInsertsRow gives no row, and mixer turns that into a failure
    // instead of choosing one.
    EXPECT_EQ(RVS::editInsertsRow(*RVS::Pixels::from(image), stripLeft(1), bandLast(m)), std::nullopt);
    EXPECT_EQ(failure([&] { mixer(image); }), RVS::mixerMessage);
}

TEST_F(ReasonScreenAnalysisTest, CyanIsTheSelectionColourUpToItsBoundaries) {
    struct Case {
        Rgba colour;
        bool cyan;
    };
    // Red must be below 90, green above 130 and blue above 175; each refused colour misses by one
    // in a single channel.
    for (const Case c : {Case{{89, 131, 176, 255}, true}, Case{{90, 131, 176, 255}, false},
                         Case{{89, 130, 176, 255}, false}, Case{{89, 131, 175, 255}, false}}) {
        Image image(1, 1);
        image.setPixel(0, 0, c.colour);
        EXPECT_EQ(RVS::Pixels::from(image)->cyan(0, 0), c.cyan)
            << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b);
    }
}

TEST_F(ReasonScreenAnalysisTest, RecognitionKeepsConfidentTextsInRegionPixels) {
    Image image(200, 100);
    drawText(image, "sure", {20, 30, 40, 10}, ink, 0.5f);
    drawText(image, "unsure", {100, 30, 40, 10}, ink, 0.49f);
    // The region spans columns 10 to 160.5, rounded outward to 161. The text at column 20 of the
    // picture lies 10 columns into the region; on the copy enlarged three times it would be at 30.
    const auto texts = RVS::recognize(image, {10, 20, 150.5, 40}, 3, false, false, reader);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].value, "sure");
    // In pixels of the region rounded outward, not of the enlarged copy.
    EXPECT_NEAR(texts[0].frame.x, 10, 1e-6);
    EXPECT_NEAR(texts[0].frame.y, 10, 1e-6);
    EXPECT_NEAR(texts[0].frame.width, 40, 1e-6);
    EXPECT_EQ(recognizer.lastRequest().level, platform::TextRequest::Level::fast);
    EXPECT_FALSE(recognizer.lastRequest().languageCorrection);
}

TEST_F(ReasonScreenAnalysisTest, AMarkedCardIsA24To31RowMarkerClosedByOneToFourFrameLines) {
    const RackPicture r = rack(3);
    Image picture = drawRack(r);
    struct Case {
        const char* what;
        int marker;
        int lines;
        Kind kind;
    };
    // A marker that is too short or too long counts as no marker, hence none. A proper marker
    // whose frame has 5 lines is unclear instead, because a mark is there but no valid frame
    // closes it.
    for (const Case c : {Case{"23 rows", 23, 1, Kind::none}, Case{"24 rows", 24, 1, Kind::selected},
                         Case{"31 rows", 31, 1, Kind::selected}, Case{"32 rows", 32, 1, Kind::none},
                         Case{"4 lines", 28, 4, Kind::selected}, Case{"5 lines", 28, 5, Kind::unclear}}) {
        Image image = picture;
        const int top = cardRow(r, 1) + 11;
        image.fill({6, double(top), 13, double(c.marker)}, cyan);
        // The frame starts 134 rows below the marker's top, and the card ends on its last line:
        // with 4 lines that is 137 rows below the top, the full card of 138 rows.
        image.fill({36, double(top + 134), 728, double(c.lines)}, cyan);
        const auto found = RVS::cardSelection(image);
        EXPECT_EQ(found.kind, c.kind) << c.what;
        if (c.kind == Kind::selected) {
            EXPECT_EQ(found.card, (RVS::SelectedCard{top, top + 133 + c.lines})) << c.what;
        }
    }
}

TEST_F(ReasonScreenAnalysisTest, UnclearCardSelections) {
    RackPicture r = rack(3);
    r.selectedCard = 1;
    EXPECT_EQ(RVS::cardSelection(drawRack(r)).card,
              (RVS::SelectedCard{cardRow(r, 1) + 11, cardRow(r, 1) + 148}));
    Image two = drawRack(r);
    two.fill({6, double(cardRow(r, 0) + 11), 13, 28}, cyan);
    EXPECT_EQ(RVS::cardSelection(two).kind, Kind::unclear);
    // A frame line that reaches x = 31 is the group's own line, not a card's.
    Image wide = drawRack(r);
    wide.fill({26, double(cardRow(r, 1) + 148), 20, 1}, cyan);
    EXPECT_EQ(RVS::cardSelection(wide).kind, Kind::unclear);
    // The frame's bottom would not be on screen.
    RackPicture low = rack(1);
    low.height = 300;
    low.selectedCard = 0;
    EXPECT_EQ(RVS::cardSelection(drawRack(low)).kind, Kind::unclear);
    // A picture too narrow to read gives unclear, so it is not mistaken for a rack without a
    // marked card.
    EXPECT_EQ(RVS::cardSelection(Image(629, 600)).kind, Kind::unclear);
}

TEST_F(ReasonScreenAnalysisTest, TheSelectedGroupIsTheOneFramedRunOfMoreThan100RowsAboveTheBottom) {
    struct Case {
        int first, last, height;
        bool found;
    };
    // 100 to 199 is 100 rows, one too few, and 100 to 200 is enough. In 400 rows the group must
    // end above row 387, which is the height minus 13; a long enough run that reaches this row is
    // what selectedGroupTouchesBottom reports.
    for (const Case c : {Case{100, 199, 400, false}, Case{100, 200, 400, true}, Case{100, 387, 400, false},
                         Case{100, 386, 400, true}}) {
        Image image(700, c.height);
        image.fill({20, double(c.first), 1, double(c.last - c.first + 1)}, cyan);
        image.fill({679, double(c.first), 1, double(c.last - c.first + 1)}, cyan);
        const auto pixels = RVS::Pixels::from(image);
        std::optional<RVS::Rows> rows;
        try {
            rows = RVS::selectedRackGroup(*pixels);
        } catch (const DAWInsertError& e) {
            EXPECT_STREQ(e.what(), RVS::rackMessage);
        }
        EXPECT_EQ(rows.has_value(), c.found) << c.first << "…" << c.last;
        if (rows) {
            EXPECT_EQ(*rows, (RVS::Rows{c.first, c.last}));
        }
    }
}

TEST_F(ReasonScreenAnalysisTest, TheInsertHeaderNeedsAWideLastRowAtTheFirstMatchingOffset) {
    RackPicture r = rack(0);
    Image image = drawRack(r);
    const auto pixels = RVS::Pixels::from(image);
    const auto group = RVS::selectedRackGroup(*pixels);
    EXPECT_EQ(RVS::insertHeader(*pixels, group, false), r.groupTop + 95);
    // A later wide line does not rescue a group whose last row is not wide.
    image.fill({20, double(r.groupTop + 100), 760, 1}, cyan);
    image.fill({100, double(groupLast(r)), 10, 1}, rackGround);
    // The cut of ten columns leaves the last row without its wide line. The group was found in the
    // intact picture, so the failure comes from insertHeader and not from selectedRackGroup.
    EXPECT_EQ(failure([&] { RVS::insertHeader(*RVS::Pixels::from(image), group, false); }), RVS::rackMessage);
}

TEST_F(ReasonScreenAnalysisTest, TheChainLengthMustBeAWholeNumberOfCardsWithinFourRows) {
    struct Case {
        int below;
        int cards;
        int read; // -1: refused
    };
    // A chain of n cards ends 38 + 138 × n rows below the header: 176 for one card, 728 for five.
    // One card is accepted from 172 to 180, four rows either way. An empty group is read at 28 and
    // at 48, a wider margin than a card gets. 866 fits six cards exactly and is still refused, so
    // the number of cards is limited as well.
    for (const Case c : {Case{28, 0, 0}, Case{48, 0, 0}, Case{27, 0, -1}, Case{176, 1, 1}, Case{172, 1, 1},
                         Case{180, 1, 1}, Case{171, 1, -1}, Case{728, 5, 5}, Case{866, 6, -1}}) {
        RackPicture r = rack(c.cards);
        r.height = 1100;
        r.lastBelowHeader = c.below;
        // Stays empty when chain throws, so a refusal cannot pass for a chain of 0 cards.
        std::optional<std::size_t> devices;
        const std::string message = failure([&] { devices = chain(drawRack(r)).size(); });
        if (c.read < 0) {
            EXPECT_EQ(message, RVS::rackMessage) << "d = " << c.below;
        } else {
            EXPECT_EQ(devices, std::size_t(c.read)) << "d = " << c.below << " " << message;
        }
    }
}

TEST_F(ReasonScreenAnalysisTest, CardsAreReadAsVST3DevicesOrClosedCombinators) {
    RackPicture r = rack(2);
    // Name and vendor are left blank here, so the ones expected below have to come from chain and
    // not from the picture.
    r.cards[1] = {"", "", false, {30, 90, 60, 255}};
    const Image image = drawRack(r);
    const auto devices = chain(image);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].name, "Effect 0");
    EXPECT_EQ(devices[0].vendor, "Maker 0");
    EXPECT_TRUE(devices[0].isVST3);
    const auto pixels = RVS::Pixels::from(image);
    EXPECT_EQ(devices[0].appearance, pixels->region(RVS::vst3Faceplate(800, cardRow(r, 0))));
    EXPECT_EQ(devices[1].name, "Combinator");
    EXPECT_EQ(devices[1].vendor, "Reason Studios");
    EXPECT_FALSE(devices[1].isVST3);
    EXPECT_EQ(devices[1].appearance, pixels->region(RVS::combinatorFaceplate(800, cardRow(r, 1))));
}

TEST_F(ReasonScreenAnalysisTest, AVST3LabelCountsWithinSevenRowsOfItsPlace) {
    for (const int shift : {7, 8}) {
        RackPicture r = rack(1);
        r.cards[0] = {"Flanger", "Acme", true, {90, 90, 110, 255}, true};
        Image image = drawRack(r);
        const int c = cardRow(r, 0);
        // The label's place is 54 rows below the card row, so 61 is accepted and 62 refused.
        drawText(image, "VST3", {520, double(c + 54 + shift), 40, 14}, lightInk);
        std::vector<RVS::Device> devices;
        const std::string message = failure([&] { devices = chain(image); });
        if (shift == 7) {
            ASSERT_EQ(devices.size(), 1u) << message;
            EXPECT_EQ(devices[0].name, "Flanger");
        } else {
            // A card of neither kind fails the whole chain. Leaving it out would shift the
            // positions of the cards after it.
            EXPECT_EQ(message, RVS::rackMessage);
        }
    }
}

TEST_F(ReasonScreenAnalysisTest, ALineOfSeveralWordsIsJoinedLeftToRightWhenTheyShareItsMiddle) {
    for (const int apart : {4, 5}) {
        RackPicture r = rack(1);
        r.cards[0].name = "";
        Image image = drawRack(r);
        const int c = cardRow(r, 0);
        // Three texts in the name window: the name line is read from its own area.
        drawText(image, "Delay", {220, double(c + 28 + apart), 60, 12}, lightInk);
        // Delay is drawn first but stands further right, so the order must come from the columns.
        // Both texts are 12 rows high, so apart is also the distance between their middles: 4 rows
        // still form one line, 5 do not.
        drawText(image, "Tape", {140, double(c + 28), 60, 12}, lightInk);
        drawText(image, "x", {115, double(c + 60), 10, 4}, lightInk);
        std::vector<RVS::Device> devices;
        const std::string message = failure([&] { devices = chain(image); });
        if (apart == 4) {
            ASSERT_EQ(devices.size(), 1u) << message;
            EXPECT_EQ(devices[0].name, "Tape Delay");
        } else {
            EXPECT_EQ(message, RVS::rackMessage);
        }
    }
}

TEST_F(ReasonScreenAnalysisTest, TheGroupMustBelongToTheChannel) {
    RackPicture r = rack(1);
    EXPECT_EQ(chain(drawRack(r)).size(), 1u);
    // The cards are unchanged; a device label that names another channel is enough to refuse the
    // group.
    r.deviceLabel = "Bus";
    EXPECT_EQ(failure([&] { chain(drawRack(r)); }), RVS::rackMessage);
    RackPicture master = rack(1);
    master.isMaster = true;
    EXPECT_EQ(RVS::chain(drawRack(master), "Master Section", true, std::nullopt, std::nullopt, reader).size(),
              1u);
    master.masterLabelX = 110;
    EXPECT_EQ(failure([&] {
                  RVS::chain(drawRack(master), "Master Section", true, std::nullopt, std::nullopt, reader);
              }),
              RVS::rackMessage);
}

TEST_F(ReasonScreenAnalysisTest, AShortenedNameNeedsVerificationUntilItsLabelIsConfirmedUnchanged) {
    // The label is a shortened form of the track name Lead Vocals, so chain does not accept it by
    // itself and throws an exception that holds the label's rectangle. Passing that exception back
    // as verified lets the reading through, as long as the picture still shows the same label.
    RackPicture r = rack(2);
    r.label = "Lead Voc";
    const Image image = drawRack(r);
    std::optional<RVS::RackNameNeedsVerification> needed;
    try {
        chain(image, "Lead Vocals");
    } catch (const RVS::RackNameNeedsVerification& e) {
        needed = e;
    }
    ASSERT_TRUE(needed);
    EXPECT_EQ(needed->label, (platform::Rect{60, double(r.groupTop + 3), 118, 27}));
    EXPECT_EQ(chain(image, "Lead Vocals", std::nullopt, needed).size(), 2u);
    RackPicture changed = r;
    changed.label = "Lead Vo";
    // Lead Vo is a shortened form too, but the confirmation was given for a different label, so
    // verification is asked for again.
    EXPECT_THROW(chain(drawRack(changed), "Lead Vocals", std::nullopt, needed),
                 RVS::RackNameNeedsVerification);
}

// Misreads the whole rack as the fast first pass does, reads the enlarged crops right.
class FirstPassMisreads final : public platform::TextRecognizer {
public:
    std::vector<platform::TextObservation> recognize(const Image& image, const platform::TextRequest& request,
                                                     std::stop_token stop) override {
        // The inner recognizer counts each call and the text is changed afterwards, so calls()
        // covers the whole picture and the crops alike.
        auto found = inner.recognize(image, request, stop);
        // A width of 800 marks the whole rack picture; crops have to come in another width to be
        // read right.
        if (image.width() == 800)
            for (auto& o : found)
                if (o.text == "Effect 1")
                    o.text = "Efect 1";
        return found;
    }
    sim::SimulatedTextRecognizer inner;
};

TEST_F(ReasonScreenAnalysisTest, OnlyTheExpectedCardIsReadAgainAndOnlyWhenItsNameDiffers) {
    FirstPassMisreads misreading;
    const RVS::Recognizer fresh{misreading, {}};
    const Image image = drawRack(rack(2));
    // The first pass gives Efect 1 for position 1, which differs from the expected name, so that
    // card is read again and the enlarged crop gives the right name.
    auto devices = RVS::chain(image, "Drums", false, RVS::ExpectedDevice{"Effect 1", 1}, std::nullopt, fresh);
    EXPECT_EQ(devices[1].name, "Effect 1");
    // The counter runs on, so each reading is measured as a difference. The run without an
    // expected device shows how many calls a chain takes when no card is read again.
    int before = misreading.inner.calls();
    RVS::chain(image, "Drums", false, std::nullopt, std::nullopt, fresh);
    const int plain = misreading.inner.calls() - before;
    before = misreading.inner.calls();
    // The expected card reads as expected: nothing is read again, the other card keeps its reading.
    devices = RVS::chain(image, "Drums", false, RVS::ExpectedDevice{"Effect 0", 0}, std::nullopt, fresh);
    EXPECT_EQ(devices[1].name, "Efect 1");
    EXPECT_EQ(misreading.inner.calls() - before, plain);
}

} // namespace
} // namespace qel::test
