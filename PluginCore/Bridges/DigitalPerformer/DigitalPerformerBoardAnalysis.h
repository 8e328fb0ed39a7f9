#pragma once
// Reading Digital Performer's Mixing Board from a screenshot: the channel-strip columns with the
// rectangle and occupancy of each insert slot, and which column belongs to a track, found by
// matching occupancy patterns against the track list read over OSC. Pure functions over pixels.

#include "Platform/Geometry.h"
#include "Platform/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qel::dp {

struct Pixels {
    int width = 0;
    int height = 0;
    // Rows top to bottom, red, green, blue, alpha.
    std::vector<std::uint8_t> rgba;

    // None when the image has no pixels to read.
    static std::optional<Pixels> from(const platform::Image& image);
};

struct Column {
    std::vector<platform::Rect> boxes;
    std::vector<bool> occupied;
    bool operator==(const Column&) const = default;
};

// The most common green level of the grey pixels sampled in the top rows.
std::optional<int> background(const Pixels& pixels);
// The strips found, left to right.
std::vector<Column> columns(const platform::Image& image);
std::vector<Column> columns(const Pixels& pixels);
// The slot rectangles of the track's column, when exactly one alignment of the columns with the
// tracks' occupancy fits.
std::optional<std::vector<platform::Rect>> locate(const std::vector<Column>& columns,
                                                  const std::vector<std::vector<bool>>& tracks, int track);
// The text of "dp-mixing-board.txt".
std::string diagnosticsText(int width, int height, const std::vector<Column>& columns,
                            const std::vector<std::vector<bool>>& tracks);

} // namespace qel::dp
