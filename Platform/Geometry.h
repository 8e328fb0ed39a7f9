#pragma once
// Points, sizes and rectangles in global points: top-left origin, y growing downwards.

#include <algorithm>

namespace qel::platform {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const Rect&) const = default;
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Half-open, as window bounds are on the Mac: the right and bottom edges lie outside.
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < maxX() && p.y < maxY(); }
    Rect intersected(const Rect& o) const {
        double left = std::max(x, o.x), top = std::max(y, o.y);
        double right = std::min(maxX(), o.maxX()), bottom = std::min(maxY(), o.maxY());
        if (right <= left || bottom <= top)
            return {};
        return {left, top, right - left, bottom - top};
    }
    Rect translated(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
    Point center() const { return {x + width / 2, y + height / 2}; }
};

} // namespace qel::platform
