/*
 * Computes a rectangle for each item and a sorted list of lines, where a line is one header or one
 * row of cards. layOut() has to run first; the queries then find lines by binary search instead of
 * walking through the items. Positions are in content coordinates, so the caller applies the
 * scroll offset.
 */
#include "Orrelin/MainWindow/Results/TileGridLayout.h"

#include <algorithm>

namespace qel {

TileGridLayout::Columns TileGridLayout::columns(int width, bool compact) {
    const int minimum = compact ? 220 : 340;
    const int maximum = compact ? 320 : 520;
    // n columns need n * minimum + (n - 1) * spacing, so adding one spacing to the width allows a
    // plain division. A regular width of 1000 gives 1014 / 354 = 2 columns of (1000 - 14) / 2 =
    // 493.
    const int count = std::max(1, (width + spacing) / (minimum + spacing));
    const int each = (width - (count - 1) * spacing) / count;
    // Below the minimum width the lower bound drops to the width itself: compact at 200 gives one
    // column of 200, not 220.
    return {count, std::clamp(each, std::min(minimum, std::max(width, 1)), maximum)};
}

void TileGridLayout::layOut(const std::vector<Item>& items, int viewportWidth, bool compact, int cardHeight) {
    rects_.assign(items.size(), QRect());
    lines_.clear();
    const int width = std::max(1, viewportWidth - 2 * sideInset);
    columns_ = columns(width, compact);
    int y = topInset;
    bool sectionStarted = false;
    std::size_t i = 0;
    while (i < items.size()) {
        if (items[i].kind == Kind::header) {
            if (sectionStarted)
                y += sectionSpacing;
            sectionStarted = true;
            rects_[i] = QRect(sideInset, y, width, items[i].height);
            lines_.push_back({y, y + items[i].height, int(i), int(i) + 1, false});
            y += items[i].height;
            ++i;
            // The gap belongs between a header and its cards; a header followed by another header
            // gets just the section spacing.
            if (i < items.size() && items[i].kind == Kind::card)
                y += headerSpacing;
            continue;
        }
        if (!sectionStarted)
            sectionStarted = true;
        // One run of cards, row after row.
        bool firstRow = true;
        while (i < items.size() && items[i].kind == Kind::card) {
            if (!firstRow)
                y += spacing;
            firstRow = false;
            const int first = int(i);
            // The last row of a run may be short. Five cards in two columns give the lines [0, 2),
            // [2, 4) and [4, 5).
            for (int column = 0; column < columns_.count && i < items.size() && items[i].kind == Kind::card;
                 ++column, ++i)
                rects_[i] =
                    QRect(sideInset + column * (columns_.width + spacing), y, columns_.width, cardHeight);
            lines_.push_back({y, y + cardHeight, first, int(i), true});
            y += cardHeight;
        }
    }
    height_ = y + bottomInset;
}

std::pair<int, int> TileGridLayout::itemsBetween(int top, int bottom) const {
    // Lines are half-open like the band. With lines at 12 to 212 and 226 to 426, the band [212,
    // 226) lies in the gap and gives the empty range {0, 0}.
    auto from = std::lower_bound(lines_.begin(), lines_.end(), top,
                                 [](const Line& line, int value) { return line.bottom <= value; });
    auto to = std::lower_bound(from, lines_.end(), bottom,
                               [](const Line& line, int value) { return line.top < value; });
    if (from == to)
        return {0, 0};
    return {from->first, std::prev(to)->end};
}

int TileGridLayout::itemAt(const QPoint& point) const {
    const auto [first, end] = itemsBetween(point.y(), point.y() + 1);
    // A line spans the gaps between its cards, so each rectangle is still tested.
    for (int i = first; i < end; ++i)
        if (rects_[std::size_t(i)].contains(point))
            return i;
    return -1;
}

int TileGridLayout::lineOf(int index) const {
    // No line is empty, so the ends rise strictly and the first end above index marks its line.
    auto at = std::upper_bound(lines_.begin(), lines_.end(), index,
                               [](int value, const Line& line) { return value < line.end; });
    return at == lines_.end() ? -1 : int(at - lines_.begin());
}

int TileGridLayout::neighbour(int index, Move move) const {
    const int line = lineOf(index);
    if (line < 0 || !lines_[std::size_t(line)].cards)
        return index;
    const auto isCard = [&](int i) { return lines_[std::size_t(lineOf(i))].cards; };
    switch (move) {
    case Move::left:
        for (int i = index - 1; i >= 0; --i)
            if (isCard(i))
                return i;
        return index;
    case Move::right:
        for (int i = index + 1; i < count(); ++i)
            if (isCard(i))
                return i;
        return index;
    case Move::up:
    case Move::down: {
        const int column = index - lines_[std::size_t(line)].first;
        const int step = move == Move::up ? -1 : 1;
        for (int l = line + step; l >= 0 && l < int(lines_.size()); l += step) {
            const auto& target = lines_[std::size_t(l)];
            // A shorter row takes its last card: from column 2 into a row holding items 6 and 7,
            // min(6 + 2, 7) gives 7.
            if (target.cards)
                return std::min(target.first + column, target.end - 1);
        }
        return index;
    }
    }
    return index;
}

} // namespace qel
