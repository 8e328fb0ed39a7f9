#include "PluginCore/Bridges/DigitalPerformer/DigitalPerformerBoardAnalysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

namespace qel::dp {

using platform::Rect;

namespace {

struct Run {
    int y, x0, x1;
    auto operator<=>(const Run&) const = default;
};

struct Classes {
    const Pixels& p;
    int bg;
    const std::uint8_t* at(int x, int y) const { return &p.rgba[(std::size_t(y) * p.width + x) * 4]; }
    static bool grey(const std::uint8_t* c) {
        int mx = std::max({c[0], c[1], c[2]}), mn = std::min({c[0], c[1], c[2]});
        return mx - mn <= 6;
    }
    bool panel(int x, int y) const {
        auto c = at(x, y);
        int d = int(c[1]) - bg;
        return grey(c) && d >= 12 && d <= 45;
    }
    bool background(int x, int y) const {
        auto c = at(x, y);
        return grey(c) && std::abs(int(c[1]) - bg) <= 4;
    }
    bool coloured(int x, int y) const {
        auto c = at(x, y);
        return int(c[2]) - int(c[0]) >= 40 && int(c[1]) - int(c[0]) >= 25;
    }
    bool dark(int x, int y) const {
        auto c = at(x, y);
        int d = bg - int(c[1]);
        return !coloured(x, y) && grey(c) && d >= 8 && d <= 45;
    }
};

} // namespace

std::optional<Pixels> Pixels::from(const platform::Image& image) {
    if (image.isNull() || image.pixels().size() != std::size_t(image.width()) * image.height() * 4)
        return std::nullopt;
    return Pixels{image.width(), image.height(), image.pixels()};
}

std::optional<int> background(const Pixels& p) {
    std::array<int, 256> histogram{};
    const int rows = std::min(p.height, 400);
    for (int y = 0; y < rows; y += 2)
        for (int x = 0; x < p.width; x += 3) {
            const auto* c = &p.rgba[(std::size_t(y) * p.width + x) * 4];
            if (Classes::grey(c))
                ++histogram[c[1]];
        }
    int best = -1, count = 0;
    for (int g = 0; g < 256; ++g)
        if (histogram[std::size_t(g)] > count)
            best = g, count = histogram[std::size_t(g)];
    if (best < 0)
        return std::nullopt;
    return best;
}

std::vector<Column> columns(const platform::Image& image) {
    auto pixels = Pixels::from(image);
    if (!pixels)
        return {};
    return columns(*pixels);
}

std::vector<Column> columns(const Pixels& p) {
    auto level = background(p);
    if (!level)
        return {};
    const Classes k{p, *level};
    const int rows = std::min(p.height, 400);

    // Phase 1: panel runs of 30 to 160 pixels.
    std::vector<Run> runs;
    std::map<int, std::vector<std::size_t>> byRow;
    for (int y = 0; y < rows; ++y) {
        int x = 0;
        while (x < p.width) {
            if (!k.panel(x, y)) {
                ++x;
                continue;
            }
            int e = x;
            while (e < p.width && k.panel(e, y))
                ++e;
            int n = e - x;
            if (n >= 30 && n <= 160) {
                byRow[y].push_back(runs.size());
                runs.push_back({y, x, e - 1});
            }
            x = e;
        }
    }

    // Phase 2: boxes of runs stacked on nearly the same left edge.
    std::set<std::size_t> used;
    std::vector<Rect> boxes;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (used.count(i))
            continue;
        const Run& start = runs[i];
        int t = start.y, m = start.x1, b = t;
        for (int r = t + 1;; ++r) {
            auto row = byRow.find(r);
            if (row == byRow.end())
                break;
            std::optional<std::size_t> next;
            for (auto j : row->second)
                if (std::abs(runs[j].x0 - start.x0) <= 1) {
                    next = j;
                    break;
                }
            if (!next)
                break;
            used.insert(*next);
            m = std::max(m, runs[*next].x1);
            b = r;
        }
        if (b - t + 1 >= 6)
            boxes.push_back(Rect{double(start.x0), double(t), double(m - start.x0 + 1), double(b - t + 1)});
    }
    if (boxes.empty())
        return {};

    // Phase 3: the 4-pixel band of tops that holds the most boxes (the lowest band of equal ones).
    std::map<int, std::vector<Rect>> bands;
    for (const auto& box : boxes)
        bands[int(box.y) / 4].push_back(box);
    const std::vector<Rect>* band = nullptr;
    for (const auto& [key, list] : bands)
        if (!band || list.size() > band->size())
            band = &list;
    std::vector<Rect> strip = *band;
    std::stable_sort(strip.begin(), strip.end(), [](const Rect& a, const Rect& c) { return a.x < c.x; });

    // Phase 4: the slots below each box, read down its centre.
    std::vector<Column> out;
    for (const auto& box : strip) {
        const int x = int(box.x + box.width / 2);
        const int left = int(box.x), right = int(box.maxX());
        Column column;
        bool dropped = false;
        int g = 0;
        for (int y = int(box.maxY()); y < p.height && x < p.width;) {
            if (k.background(x, y)) {
                ++g;
                if (g >= 11 && !column.boxes.empty())
                    break;
                ++y;
                continue;
            }
            int e = y;
            while (e < p.height && !k.background(x, e))
                ++e;
            const int n = e - y;
            if (n >= 8 && n <= 30) {
                const int c = y + n / 2;
                int coloured = 0, dark = 0;
                for (int sx = left + 2; sx == left + 2 || sx <= right - 3; ++sx) {
                    if (sx < 0 || sx >= p.width)
                        continue;
                    coloured += k.coloured(sx, c) ? 1 : 0;
                    dark += k.dark(sx, c) ? 1 : 0;
                }
                const int total = std::max(1, right - left - 4);
                bool occupied;
                if (coloured * 4 >= total)
                    occupied = true;
                else if (dark * 2 >= total)
                    occupied = false;
                else {
                    dropped = true;
                    break;
                }
                column.boxes.push_back(Rect{box.x, double(y), box.width, double(n)});
                column.occupied.push_back(occupied);
                g = 0;
                y = e;
                continue;
            }
            if (!column.boxes.empty() || g > 0)
                break;
            y = e;
        }
        if (!dropped && !column.boxes.empty())
            out.push_back(std::move(column));
    }
    return out;
}

std::optional<std::vector<Rect>> locate(const std::vector<Column>& cols,
                                        const std::vector<std::vector<bool>>& tracks, int track) {
    if (cols.empty() || track < 0 || track >= int(tracks.size()))
        return std::nullopt;
    std::vector<double> xs;
    for (const auto& c : cols) {
        if (c.boxes.empty())
            return std::nullopt;
        xs.push_back(c.boxes.front().x);
    }
    double pitch = 0;
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
        double d = xs[k + 1] - xs[k];
        if (d > 8 && (pitch == 0 || d < pitch))
            pitch = d;
    }
    if (pitch == 0)
        pitch = 1;
    std::vector<int> strip;
    for (double x : xs) {
        int i = int(std::round((x - xs.front()) / pitch));
        if (std::abs(x - xs.front() - i * pitch) > 3)
            return std::nullopt;
        strip.push_back(i);
    }
    const int s = strip.back();
    if (s >= int(tracks.size()))
        return std::nullopt;
    std::optional<int> fit;
    int fits = 0;
    for (int o = 0; o <= int(tracks.size()) - 1 - s; ++o) {
        bool all = true;
        for (std::size_t k = 0; k < cols.size() && all; ++k)
            all = cols[k].occupied == tracks[std::size_t(o + strip[k])];
        if (all)
            fit = o, ++fits;
    }
    if (fits != 1)
        return std::nullopt;
    const int wanted = track - *fit;
    for (std::size_t k = 0; k < cols.size(); ++k)
        if (strip[k] == wanted)
            return cols[k].boxes;
    return std::nullopt;
}

std::string diagnosticsText(int width, int height, const std::vector<Column>& cols,
                            const std::vector<std::vector<bool>>& tracks) {
    auto flags = [](const std::vector<bool>& list) {
        std::string s;
        for (bool b : list)
            s.push_back(b ? 'X' : '.');
        return s;
    };
    std::string out = "board " + std::to_string(width) + "x" + std::to_string(height) + "\ncolumns:\n";
    for (const auto& c : cols) {
        out += flags(c.occupied) + " @";
        if (!c.boxes.empty())
            out += std::to_string(long(c.boxes.front().x)) + "," + std::to_string(long(c.boxes.front().y));
        out += "\n";
    }
    if (cols.empty())
        out += "\n";
    out += "tracks:\n";
    for (const auto& t : tracks)
        out += flags(t) + "\n";
    if (tracks.empty())
        out += "\n";
    return out;
}

} // namespace qel::dp
