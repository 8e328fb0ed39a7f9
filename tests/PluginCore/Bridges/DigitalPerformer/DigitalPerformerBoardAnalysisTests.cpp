// Reading Digital Performer's Mixing Board from pictures: strip columns and their slots, the column of
// a track, and the diagnostics text.

#include "PluginCore/Bridges/DigitalPerformer/DigitalPerformerBoardAnalysis.h"

#include <gtest/gtest.h>

namespace qel::dp {
namespace {

using platform::Image;
using platform::Rect;
using platform::Rgba;

constexpr Rgba bg{60, 60, 60, 255}, panel{90, 90, 90, 255}, used{40, 110, 200, 255}, free{45, 45, 45, 255},
    muddy{120, 60, 60, 255};

// A board picture: strips of a header box and slots below it.
struct Board {
    Image image{700, 300};
    Board() { image.fill({0, 0, 700, 300}, bg); }
    void header(double x, double y = 20, double width = 80, double height = 20) {
        image.fill({x, y, width, height}, panel);
    }
    void slot(double x, double y, Rgba colour, double height = 18, double width = 80) {
        image.fill({x, y, width, height}, colour);
    }
    // A header at x and slots every 22 pixels below it.
    void strip(double x, std::vector<bool> occupied) {
        header(x);
        for (std::size_t s = 0; s < occupied.size(); ++s)
            slot(x, 44 + 22.0 * double(s), occupied[s] ? used : free);
    }
    std::vector<std::vector<bool>> flags() const {
        std::vector<std::vector<bool>> out;
        for (const auto& c : columns(image))
            out.push_back(c.occupied);
        return out;
    }
};

TEST(DigitalPerformerBoardAnalysis, FindsStripsAndTheirSlotsLeftToRight) {
    Board board;
    board.strip(200, {false, false});
    board.strip(20, {true, false, true});
    board.strip(110, {true, true, false});
    const auto found = columns(board.image);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].occupied, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(found[1].occupied, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(found[2].occupied, (std::vector<bool>{false, false}));
    EXPECT_EQ(found[0].boxes[1], (Rect{20, 66, 80, 18}));
    EXPECT_EQ(background(*Pixels::from(board.image)), 60);
}

TEST(DigitalPerformerBoardAnalysis, BoxesNeedRunsOf30To160PixelsAndSixRows) {
    struct Case {
        double width, height;
        bool found;
    } cases[] = {{29, 20, false},  {30, 20, true}, {160, 20, true},
                 {161, 20, false}, {80, 5, false}, {80, 6, true}};
    for (const auto& c : cases) {
        Board board;
        board.header(20, 20, c.width, c.height);
        board.slot(20, 20 + c.height + 4, used, 18, c.width);
        EXPECT_EQ(columns(board.image).size(), c.found ? 1u : 0u) << c.width << "x" << c.height;
    }
    // Rows whose left edge is one pixel off continue the box; two pixels off end it, here too low to count.
    for (double off : {1.0, 2.0}) {
        Board shifted;
        shifted.header(20, 20, 80, 3);
        shifted.header(20 + off, 23, 80, 4);
        shifted.slot(20, 40, used);
        EXPECT_EQ(columns(shifted.image).size(), off == 1.0 ? 1u : 0u) << off;
    }
}

TEST(DigitalPerformerBoardAnalysis, TakesTheBandWithTheMostBoxes) {
    Board board;
    for (double x : {20.0, 110.0, 200.0})
        board.strip(x, {true});
    // Five strips lower down; their tops share another band.
    for (double x : {20.0, 110.0, 200.0, 290.0, 380.0}) {
        board.header(x, 150);
        board.slot(x, 174, free);
    }
    EXPECT_EQ(board.flags(), (std::vector<std::vector<bool>>(5, {false})));
}

TEST(DigitalPerformerBoardAnalysis, GapsAndOddStretchesEndOrDropAColumn) {
    auto flags = [](auto draw) {
        Board board;
        board.header(20);
        draw(board);
        return board.flags();
    };
    using F = std::vector<std::vector<bool>>;
    EXPECT_EQ(flags([](Board& b) { b.slot(20, 44, used), b.slot(20, 72, free); }), (F{{true, false}}))
        << "gap 10";
    EXPECT_EQ(flags([](Board& b) { b.slot(20, 44, used), b.slot(20, 73, free); }), (F{{true}})) << "gap 11";
    // A 7-pixel stretch right under the box is skipped; the same after a gap ends the scan.
    EXPECT_EQ(flags([](Board& b) { b.slot(20, 40, used, 7), b.slot(20, 50, free); }), (F{{false}}));
    EXPECT_EQ(flags([](Board& b) { b.slot(20, 44, used, 7), b.slot(20, 54, free); }), (F{}));
    // A 31-pixel stretch after a first slot ends the column, which keeps that slot.
    EXPECT_EQ(flags([](Board& b) { b.slot(20, 44, used), b.slot(20, 66, free, 31); }), (F{{true}}));
    // A slot neither a quarter coloured nor half dark drops the whole column.
    EXPECT_EQ(flags([](Board& b) { b.slot(20, 44, used), b.slot(20, 66, muddy); }), (F{}));
}

Column at(double x, std::vector<bool> occupied) {
    Column c;
    for (std::size_t s = 0; s < occupied.size(); ++s)
        c.boxes.push_back(Rect{x, 40 + 22.0 * double(s), 80, 18});
    c.occupied = std::move(occupied);
    return c;
}

TEST(DigitalPerformerBoardAnalysis, LocatesATrackByItsPlaceInTheOccupancyPattern) {
    const std::vector<bool> X{true}, O{false}, XO{true, false};
    // Strips at 100, 190, 280 and 460 (pitch 90) have strip indices 0, 1, 2 and 4; track 3's is missing.
    const std::vector<Column> gapped{at(100, X), at(190, O), at(280, X), at(460, O)};
    const std::vector<std::vector<bool>> six{O, X, O, X, X, O};
    EXPECT_EQ(locate(gapped, six, 5), gapped[3].boxes);
    EXPECT_EQ(locate(gapped, six, 1), gapped[0].boxes);
    EXPECT_EQ(locate(gapped, six, 4), std::nullopt) << "its strip was not recognised";
    EXPECT_EQ(locate(gapped, six, 0), std::nullopt) << "left of the first column";
    EXPECT_EQ(locate({at(100, X), at(190, O), at(283, X)}, {X, O, X}, 2)->front().x, 283);
    EXPECT_EQ(locate({at(100, X), at(190, O), at(284, X)}, {X, O, X}, 2), std::nullopt);
    // Differences of 8 or less are no pitch; a single column has pitch 1.
    EXPECT_EQ(locate({at(100, X), at(108, O)}, {X, O}, 0), std::nullopt);
    EXPECT_EQ(locate({at(100, XO)}, {X, XO, O}, 1)->size(), 2u);
    EXPECT_EQ(locate({at(100, X)}, {X, X}, 0), std::nullopt) << "two offsets fit";
    EXPECT_EQ(locate({at(100, X), at(190, X), at(460, X)}, {X, X, X, X}, 0), std::nullopt) << "span too wide";
    EXPECT_EQ(locate({}, {X}, 0), std::nullopt);
    EXPECT_EQ(locate({at(100, X)}, {X}, 1), std::nullopt);
}

TEST(DigitalPerformerBoardAnalysis, DescribesWhatItSawForTheDiagnostics) {
    Column c;
    c.boxes = {Rect{100.7, 84.2, 80, 18}, Rect{100.7, 106, 80, 18}, Rect{100.7, 128, 80, 18}};
    c.occupied = {true, false, true};
    EXPECT_EQ(diagnosticsText(1280, 720, {c}, {{true, false}}),
              "board 1280x720\ncolumns:\nX.X @100,84\ntracks:\nX.\n");
    EXPECT_EQ(diagnosticsText(10, 20, {}, {}), "board 10x20\ncolumns:\n\ntracks:\n\n");
}

} // namespace
} // namespace qel::dp
