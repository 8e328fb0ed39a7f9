#pragma once
// Where the items of the tile grid lie: section headers across the width, cards in adaptive
// columns below them. Only geometry, so the grid view paints and hit-tests just the visible rows.

#include <QRect>
#include <vector>

namespace qel {

class TileGridLayout {
public:
    enum class Kind { header, card };
    struct Item {
        Kind kind = Kind::card;
        int height = 0; // headers only; cards take the card height
    };
    enum class Move { left, right, up, down };

    struct Columns {
        int count = 1;
        int width = 0;
    };
    // As many columns of [minimum, maximum] width as fit, 14 apart.
    static Columns columns(int width, bool compact);

    void layOut(const std::vector<Item>& items, int viewportWidth, bool compact, int cardHeight);

    const QRect& rect(int index) const { return rects_[static_cast<std::size_t>(index)]; }
    int count() const { return static_cast<int>(rects_.size()); }
    int contentHeight() const { return height_; }
    const Columns& currentColumns() const { return columns_; }
    // The items whose rectangles meet the band [top, bottom), in order.
    std::pair<int, int> itemsBetween(int top, int bottom) const;
    int itemAt(const QPoint& point) const;
    // The card a keyboard move from a card goes to; itself at an edge.
    int neighbour(int index, Move move) const;

    static constexpr int sideInset = 26;
    static constexpr int topInset = 12;
    static constexpr int bottomInset = 28;
    static constexpr int sectionSpacing = 30;
    static constexpr int headerSpacing = 16;
    static constexpr int spacing = 14;

private:
    struct Line {
        int top = 0;
        int bottom = 0;
        int first = 0; // item index
        int end = 0;
        bool cards = false;
    };
    int lineOf(int index) const;

    std::vector<QRect> rects_;
    std::vector<Line> lines_;
    Columns columns_;
    int height_ = 0;
};

} // namespace qel
