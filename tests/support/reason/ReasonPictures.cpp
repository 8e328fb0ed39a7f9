/*
 * Turns a MixerPicture or a RackPicture into an Image and keeps no state between calls. Both
 * drawing functions fill the ground first, then place everything relative to a few anchors: strip
 * edges and the red band in the mixer, the group's header row and the card rows in the rack.
 * SimulatedReason takes its element frames from the same anchor functions but repeats the offsets
 * added to them, so an offset changed here must change there too.
 */
#include "support/reason/ReasonPictures.h"

#include <cstdint>

namespace qel::test::reason {

namespace {

// One value per row, with bit c standing for column c, so the lowest bit is the leftmost pixel.
// Columns run to 50, which is why the type must be 64 bits wide.
constexpr std::uint64_t editInsertsBits[5] = {0x77bbdd39fbfc, 0x5b68d578dec4, 0x733bddf85edc, 0x4b68f7b85ec4,
                                              0x734bddb85bfc};

void fill(Image& image, double x, double y, double w, double h, Rgba colour) {
    image.fill({x, y, w, h}, colour);
}

} // namespace

void drawText(Image& image, const std::string& text, const Rect& rect, Rgba colour, float confidence) {
    std::size_t count = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
    // skipped, here and in the drawing loop, so an accented letter gets one bar.
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    // Empty text counts as one cell, which avoids a division by zero.
    const double cell = rect.width / double(count ? count : 1);
    std::size_t i = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80)
            continue;
        // A space draws no bar but still advances i, leaving a gap one cell wide.
        if (c != ' ')
            fill(image, rect.x + double(i) * cell + cell * 0.15, rect.y + rect.height * 0.2, cell * 0.7,
                 rect.height * 0.6, colour);
        ++i;
    }
    // A text partly outside the picture keeps its whole string with a clipped rectangle; one
    // wholly outside gets no annotation.
    const Rect visible = rect.intersected({0, 0, double(image.width()), double(image.height())});
    if (!visible.isEmpty())
        image.annotate({text, visible, confidence});
}

void drawEditInserts(Image& image, int left, int row) {
    for (int i = 0; i < 5; ++i)
        for (int c = 0; c <= 50; ++c)
            if (editInsertsBits[i] >> c & 1)
                image.setPixel(left + 8 + c, row + i, bright);
}

int stripLeft(int channel) {
    // Channel 0 runs from column 120 to 183 and channel 1 starts at 190. At the default width
    // channel 9 ends at 813, exactly where the master begins, so ten channels fit.
    return 120 + 70 * channel;
}

int masterLeft(const MixerPicture& m) {
    return m.width - m.masterMargin - 159;
}

Image drawMixer(const MixerPicture& m) {
    Image image(m.width, m.height);
    fill(image, 0, 0, m.width, m.height, mixerGround);
    const int b = bandLast(m);
    auto strip = [&](int left, int distance, const std::string* name, bool selected) {
        fill(image, left + 1, m.bandTop, distance - 1, m.bandRows, red);
        drawEditInserts(image, left, m.editInsertsRow);
        if (name) {
            fill(image, left + 2, b + 12, distance - 4, 47, nameField);
            drawText(image, *name, {double(left + 8), double(b + 24), double(distance - 16), 16});
        }
        if (selected) {
            fill(image, left, 30, 1, m.height - 60, cyan);
            fill(image, left + distance, 30, 1, m.height - 60, cyan);
        }
    };
    for (int i = 0; i < int(m.channels.size()); ++i)
        strip(stripLeft(i), 63, &m.channels[std::size_t(i)], m.selected == i && !m.masterSelected);
    strip(masterLeft(m), 159, nullptr, m.masterSelected);
    return image;
}

int headerRow(const RackPicture& rack) {
    return rack.groupTop + (rack.isMaster ? 135 : 95);
}

int groupLast(const RackPicture& rack) {
    // Two cards under a header at row 155 give 155 + 38 + 276 = 469; a set lastBelowHeader
    // replaces the card-based distance entirely.
    return headerRow(rack) + rack.lastBelowHeader.value_or(38 + 138 * int(rack.cards.size()));
}

Image drawRack(const RackPicture& rack) {
    const int w = rack.width;
    Image image(w, rack.height);
    fill(image, 0, 0, w, rack.height, rackGround);
    const int g = rack.groupTop, h = headerRow(rack), last = groupLast(rack);
    const double dw = w;
    // The cards first; the frame and the selection are drawn over them.
    for (int k = 0; k < int(rack.cards.size()); ++k) {
        const auto& card = rack.cards[std::size_t(k)];
        const int c = cardRow(rack, k);
        fill(image, 26, c + 2, w - 52, 134, card.face);
        if (card.isVST3) {
            drawText(image, card.name, {0.175 * dw, double(c + 30), 0.3 * dw, 18}, lightInk);
            drawText(image, card.vendor, {0.175 * dw, double(c + 52), 0.2 * dw, 14}, lightInk);
            if (!card.unlabelled)
                drawText(image, "VST3", {0.65 * dw, double(c + 54), 40, 14}, lightInk);
        } else if (!card.unlabelled) {
            drawText(image, "Combinator", {0.8 * dw + 5, double(c + 22), 100, 14}, lightInk);
        }
    }
    fill(image, 20, g, 1, last - g + 1, cyan);
    fill(image, w - 21, g, 1, last - g + 1, cyan);
    fill(image, 20, g, w - 40, 1, cyan);
    fill(image, 20, h, w - 40, 1, cyan);
    fill(image, 20, last, w - 40, 1, cyan);
    if (rack.isMaster) {
        drawText(image, "Master Section", {rack.masterLabelX, double(g + 12), 160, 18}, lightInk);
    } else {
        drawText(image, rack.label, {64, double(g + 6), 110, 20}, lightInk);
        drawText(image, rack.deviceLabel, {dw - 70, double(g + 8), 40, 16}, lightInk);
    }
    if (rack.selectedCard) {
        const int c = cardRow(rack, *rack.selectedCard);
        fill(image, 6, c + 11, 13, 28, cyan);
        // Row c + 148 is the tenth row of the next card's slot, so this line would be hidden if
        // the cards were drawn later.
        fill(image, 36, c + 148, w - 72, 1, cyan);
    }
    if (rack.plusBelow) {
        // The plus is centred on the same row as the selection line, and its small hole in the
        // ground colour is painted after the square.
        const int y = cardRow(rack, *rack.plusBelow) + 148, x = w / 2;
        fill(image, x - 8, y - 8, 17, 17, cyan);
        fill(image, x - 2, y - 1, 5, 3, rackGround);
    }
    if (rack.appendControl) {
        const int y = last - 24, x = w / 2;
        fill(image, x - 12, y - 6, 25, 13, cyan);
        fill(image, x - 2, y - 2, 5, 5, rackGround);
    }
    return image;
}

} // namespace qel::test::reason
