// Finding the way back in later rack screenshots: a position's card rows, which position a selected
// card is and how far the rack scrolled, the source label above a card, the plus control below it,
// the master's append control and whether the selected group runs off the bottom.
#include "PluginCore/Bridges/Reason/ReasonVisualState.h"
#include "PluginCore/Model/Plugin.h"

#include <algorithm>

namespace qel {

using platform::Image;
using platform::Point;
using platform::Rect;

std::optional<ReasonVisualState::SelectedCard> ReasonVisualState::card(int position, const Image& image,
                                                                       bool isMaster) {
    if (position < 0)
        return std::nullopt;
    const auto pixels = Pixels::from(image);
    if (!pixels || pixels->height < 64 || pixels->width < 24)
        return std::nullopt;
    int header = 0;
    try {
        header = insertHeader(*pixels, selectedRackGroup(*pixels), isMaster);
    } catch (const DAWInsertError&) {
        return std::nullopt;
    }
    const int c = header + cardPitch * position;
    const SelectedCard found{c + 11, c + 148};
    if (found.bottom >= pixels->height - 8)
        return std::nullopt;
    return found;
}

std::optional<ReasonVisualState::Located> ReasonVisualState::locate(SelectedCard selected, const Image& in,
                                                                    const Image& verified,
                                                                    const std::vector<Device>& devices,
                                                                    bool isMaster) {
    if (devices.empty())
        return std::nullopt;
    if (!isMaster)
        for (const auto& d : devices)
            if (!d.isVST3)
                return std::nullopt;
    if (in.width() != verified.width() || in.height() != verified.height())
        return std::nullopt;
    const auto examined = Pixels::from(in);
    const auto reference = Pixels::from(verified);
    if (!examined || !reference || reference->height < 64 || reference->width < 24)
        return std::nullopt;
    Rows group;
    int header = 0;
    try {
        group = selectedRackGroup(*reference);
        header = insertHeader(*reference, group, isMaster);
    } catch (const DAWInsertError&) {
        return std::nullopt;
    }
    const double w = examined->width;
    const int height = examined->height;
    const double mid = double(selected.top + selected.bottom) * 0.5;
    const int midRow = int(mid);
    const Rect masterHeader{60, double(group.first + 5), 237, 123};
    const Bytes masterReference = isMaster ? reference->region(masterHeader) : Bytes{};

    std::optional<Located> found;
    int hypotheses = 0;
    for (int p = 0; p < int(devices.size()); ++p) {
        if (!devices[std::size_t(p)].isVST3)
            continue;
        const int cp = header + cardPitch * p;
        const int base = midRow - cp - 72;
        std::vector<int> offsets{0};
        for (int o = base - 24; o <= base + 24; ++o)
            if (o != 0)
                offsets.push_back(o);
        for (int o : offsets) {
            if (isMaster) {
                const Rect moved = masterHeader.translated(0, o);
                if (moved.y < firstUsableRow || moved.maxY() >= height ||
                    !sameFaceplate(examined->region(moved), masterReference))
                    continue;
            }
            if (mid < double(cp + o) + 50 || mid > double(cp + o) + 95)
                continue;
            bool all = true;
            for (int q = 0; q < int(devices.size()) && all; ++q) {
                const Device& d = devices[std::size_t(q)];
                const int c = header + cardPitch * q + o;
                const Rect area = d.isVST3 ? vst3Faceplate(w, c) : combinatorFaceplate(w, c);
                all = area.y >= firstUsableRow && area.maxY() < height &&
                      appearanceMatches(d.appearance, examined->region(area), d.isVST3);
            }
            if (all) {
                found = Located{p, o};
                ++hypotheses;
                break;
            }
        }
    }
    if (hypotheses != 1)
        return std::nullopt;
    return found;
}

std::optional<Point> ReasonVisualState::sourceNamePoint(const Image& image, SelectedCard selected,
                                                        const Recognizer& recognizer) {
    const Rect region{double(image.width() - 88), double(firstUsableRow), 70,
                      double(selected.top - firstUsableRow)};
    if (region.height < 24)
        return std::nullopt;
    std::vector<Text> kept;
    for (auto& t : recognize(image, region, 2, false, false, recognizer)) {
        const std::string n = Plugin::normalized(t.value);
        if (n == "track" || n == "mix" || n == "mlx")
            kept.push_back(std::move(t));
    }
    if (kept.size() != 1)
        return std::nullopt;
    return Point{105, firstUsableRow + kept.front().frame.y + kept.front().frame.height / 2};
}

std::optional<Point> ReasonVisualState::plusBelow(SelectedCard selected, const Image& image) {
    const auto pixels = Pixels::from(image);
    if (!pixels || pixels->width < 20)
        return std::nullopt;
    const int c = pixels->width / 2;
    const int from = std::max(8, selected.bottom - 23);
    const int to = std::min(selected.bottom + 22, pixels->height - 9);
    std::optional<int> first, last;
    for (int y = from; y <= to; ++y) {
        const bool hit = pixels->cyan(c - 6, y) && pixels->cyan(c + 6, y) && !pixels->cyan(c, y) &&
                         !pixels->cyan(c - 2, y) && !pixels->cyan(c + 2, y) && pixels->cyan(c - 3, y - 3) &&
                         pixels->cyan(c + 3, y + 3);
        if (hit) {
            if (!first)
                first = y;
            last = y;
        }
    }
    if (!first || *last - *first > 3)
        return std::nullopt;
    return Point{double(c), double((*first + *last) / 2)};
}

Point ReasonVisualState::masterAppendPoint(const Image& image, bool requireVisibleControl) {
    const auto pixels = Pixels::from(image);
    if (!pixels || pixels->width < 630 || pixels->height < 300)
        throw rackError();
    const Rows group = selectedRackGroup(*pixels);
    const int x = pixels->width / 2, y = group.second - 24;
    if (!requireVisibleControl)
        return {double(x), double(y)};
    if (!(pixels->cyan(x - 6, y) && pixels->cyan(x + 6, y) && !pixels->cyan(x, y) && pixels->cyan(x, y + 4) &&
          pixels->cyan(x - 10, y - 5) && pixels->cyan(x + 10, y - 5)))
        throw rackError();
    return {double(x), double(y)};
}

bool ReasonVisualState::selectedGroupTouchesBottom(const Image& image) {
    const auto pixels = Pixels::from(image);
    if (!pixels || pixels->width < 630 || pixels->height < 300)
        return false;
    const int width = pixels->width, height = pixels->height;
    int run = 0;
    for (int y = 52; y <= height - 3; ++y) {
        bool leftEdge = false, rightEdge = false;
        for (int x = 19; x <= 23 && !leftEdge; ++x)
            leftEdge = pixels->cyan(x, y);
        for (int x = width - 23; x <= width - 19 && !rightEdge; ++x)
            rightEdge = pixels->cyan(x, y);
        if (leftEdge && rightEdge) {
            if (++run >= 101 && y >= height - 13)
                return true;
        } else {
            run = 0;
        }
    }
    return false;
}

} // namespace qel
