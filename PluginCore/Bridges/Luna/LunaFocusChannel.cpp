/*
 * Locates a track's insert slots and the browser's hits by comparing roles, texts and rectangles
 * in one flat item list. readStrip picks the track-name button, takes the track's name from its
 * texts and passes its frame to strip, which narrows the items to that column and then to a band
 * between two headers. hasHits works independently. A layout that does not fit gives nullopt or
 * false.
 */
#include "PluginCore/Bridges/Luna/LunaFocusChannel.h"

#include <algorithm>
#include <cmath>

namespace qel::luna {

using platform::Rect;

namespace {

bool hasText(const Item& item, const std::string& text) {
    return std::find(item.texts.begin(), item.texts.end(), text) != item.texts.end();
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.maxX() <= outer.maxX() &&
           inner.maxY() <= outer.maxY();
}

} // namespace

std::optional<Strip> readStrip(const std::vector<Item>& items) {
    const Item* button = nullptr;
    for (const auto& item : items) {
        if (item.role != "AXButton" || !hasText(item, trackButtonText) || !(item.frame.width < 130))
            continue;
        // Strictly less, so of two buttons at the same x the earlier item wins.
        if (!button || item.frame.x < button->frame.x)
            button = &item;
    }
    if (!button)
        return std::nullopt;
    auto name = std::find_if(button->texts.begin(), button->texts.end(),
                             [](const std::string& t) { return !t.empty() && t != trackButtonText; });
    if (name == button->texts.end())
        return std::nullopt;
    return strip(*name, button->frame, items);
}

std::optional<Strip> strip(const std::string& track, const Rect& column, const std::vector<Item>& items) {
    std::vector<const Item*> inColumn;
    // y grows downward: an item counts if its left edge is less than 2 off and it ends at or above
    // the button's top.
    for (const auto& item : items)
        if (std::fabs(item.frame.x - column.x) < 2 && item.frame.maxY() <= column.y)
            inColumn.push_back(&item);

    std::vector<double> headers;
    for (const Item* item : inColumn) {
        if (item->role != "AXGroup" || !(std::fabs(item->frame.width - column.width) < 3) ||
            !(std::fabs(item->frame.height - 22) < 1))
            continue;
        double y = item->frame.y;
        // Frames less than 1 apart are one header; a repeat would shift the count from the end
        // used below.
        if (std::none_of(headers.begin(), headers.end(),
                         [&](double seen) { return std::fabs(seen - y) < 1; }))
            headers.push_back(y);
    }
    std::sort(headers.begin(), headers.end());
    if (headers.size() < 4)
        return std::nullopt;
    const std::size_t n = headers.size();
    // With headers at 100, 200, 300 and 600 the band runs from 200 + 22 = 222 to 300 + 1 = 301.
    const double top = headers[n - 3] + 22;
    const double bottom = headers[n - 2] + 1;

    std::vector<Rect> slots;
    for (const Item* item : inColumn)
        if (item->role == "AXButton" && item->frame.y >= top && item->frame.maxY() <= bottom &&
            item->frame.height >= 40)
            slots.push_back(item->frame);
    if (slots.empty())
        return std::nullopt;
    std::stable_sort(slots.begin(), slots.end(), [](const Rect& a, const Rect& b) { return a.y < b.y; });
    return Strip{track, std::move(slots)};
}

bool hasHits(const std::vector<Item>& items) {
    auto list = std::find_if(items.begin(), items.end(),
                             [](const Item& item) { return item.role == "AXOutline" && item.frame.x < 40; });
    if (list == items.end())
        return false;
    // A hit lies wholly inside the first matching outline and starts more than 10 right of its
    // edge.
    return std::any_of(items.begin(), items.end(), [&](const Item& item) {
        return item.role == "AXGroup" && inside(item.frame, list->frame) &&
               std::fabs(item.frame.height - 48) < 1 && item.frame.x > list->frame.x + 10;
    });
}

} // namespace qel::luna
