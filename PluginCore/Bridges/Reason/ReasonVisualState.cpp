#include "PluginCore/Bridges/Reason/ReasonVisualState.h"

#include "PluginCore/Model/Plugin.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace qel {

using platform::Image;
using platform::Rect;

const char* const ReasonVisualState::mixerMessage =
    "Reason: Wähle im Hauptmixer genau einen sichtbaren Audio-, Instrumenten-, Bus- oder Masterkanal. «Edit "
    "Inserts» muss sichtbar sein.";
const char* const ReasonVisualState::rackMessage =
    "Reason: Zeige das separate Rack in Einzelspaltenansicht. Die vollständige Insert-Kette muss mit "
    "erkennbaren VST3-Effekten oder geschlossenen Combinator-Karten sichtbar sein.";

namespace {

constexpr int maxWidth = 5500;
constexpr int maxHeight = 4200;

// The "Edit Inserts" label, five rows of 51 columns; bit c is the column left + 8 + c.
constexpr std::uint64_t editInsertsTemplate[5] = {0x77bbdd39fbfc, 0x5b68d578dec4, 0x733bddf85edc,
                                                  0x4b68f7b85ec4, 0x734bddb85bfc};

} // namespace

ReasonVisualState::RackNameNeedsVerification::RackNameNeedsVerification(Rect labelArea, Bytes bytes)
    : std::runtime_error("Reason kürzt den Kanalnamen. Wähle den Kanal im Hauptmixer erneut und öffne «Edit "
                         "Inserts», damit Vellumo den vollständigen Namen im Rack prüfen kann."),
      label(labelArea), appearance(std::move(bytes)) {}

Rect ReasonVisualState::integral(const Rect& rect) {
    const double left = std::floor(rect.x), top = std::floor(rect.y);
    const double right = std::ceil(rect.maxX()), bottom = std::ceil(rect.maxY());
    return {left, top, right - left, bottom - top};
}

std::optional<ReasonVisualState::Pixels> ReasonVisualState::Pixels::from(const Image& image) {
    if (image.width() < 1 || image.height() < 1 || image.width() > maxWidth || image.height() > maxHeight)
        return std::nullopt;
    Pixels p;
    p.width = image.width();
    p.height = image.height();
    p.bytes = image.pixels();
    if (p.bytes.size() != std::size_t(p.width) * std::size_t(p.height) * 4)
        return std::nullopt;
    return p;
}

int ReasonVisualState::Pixels::weighted(int x, int y) const {
    const std::uint8_t* p = at(x, y);
    return 77 * p[0] + 150 * p[1] + 29 * p[2];
}

bool ReasonVisualState::Pixels::cyan(int x, int y) const {
    const std::uint8_t* p = at(x, y);
    return p[0] <= 89 && p[1] >= 131 && p[2] >= 176;
}

bool ReasonVisualState::Pixels::redBand(int x, int y) const {
    const std::uint8_t* p = at(x, y);
    return p[0] >= 131 && p[1] <= 94 && p[2] <= 84;
}

ReasonVisualState::Bytes ReasonVisualState::Pixels::region(const Rect& rect) const {
    // Clamped, so a rectangle outside the picture gives fewer bytes instead of a fault.
    const int top = std::max(0, int(rect.y));
    const int bottom = std::min(height, int(rect.maxY()));
    const int left = std::clamp(int(rect.x), 0, width);
    const int right = std::clamp(int(rect.maxX()), left, width);
    Bytes out;
    if (bottom <= top || right <= left)
        return out;
    out.reserve(std::size_t(bottom - top) * std::size_t(right - left) * 4);
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* row = at(left, y);
        out.insert(out.end(), row, row + std::size_t(right - left) * 4);
    }
    return out;
}

void ReasonVisualState::sortByMidY(std::vector<Text>& texts) {
    std::stable_sort(texts.begin(), texts.end(), [](const Text& a, const Text& b) {
        return a.frame.y + a.frame.height / 2 < b.frame.y + b.frame.height / 2;
    });
}

void ReasonVisualState::sortByMinX(std::vector<Text>& texts) {
    std::stable_sort(texts.begin(), texts.end(),
                     [](const Text& a, const Text& b) { return a.frame.x < b.frame.x; });
}

std::vector<ReasonVisualState::Text> ReasonVisualState::recognize(const Image& image, const Rect& rect,
                                                                  int scale, bool lightLetters, bool accurate,
                                                                  const Recognizer& recognizer) {
    const Rect area = integral(rect);
    const Rect inside = area.intersected({0, 0, double(image.width()), double(image.height())});
    if (inside != area || area.isEmpty())
        throw rackError();
    Image crop = image.cropped(area);
    if (crop.isNull())
        throw rackError();
    if (scale != 1) {
        if (scale < 1)
            throw mixerError();
        crop = crop.scaled(crop.width() * scale, crop.height() * scale);
        if (crop.isNull())
            throw mixerError();
        if (lightLetters) {
            // Light letters on a dark ground become black letters on white.
            auto& bytes = crop.pixels();
            for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
                const int s = 77 * bytes[i] + 150 * bytes[i + 1] + 29 * bytes[i + 2];
                const std::uint8_t v = s < 47360 ? 255 : 0;
                bytes[i] = bytes[i + 1] = bytes[i + 2] = v;
            }
        }
    }
    platform::TextRequest request;
    request.level = accurate ? platform::TextRequest::Level::accurate : platform::TextRequest::Level::fast;
    request.languageCorrection = false;
    const auto observations = recognizer.engine.recognize(crop, request, recognizer.stop);
    std::vector<Text> texts;
    const double w = area.width, h = area.height;
    for (const auto& o : observations) {
        if (o.confidence < 0.5f)
            continue;
        texts.push_back({o.text, Rect{w * o.box.x, h * (1 - (o.box.y + o.box.height)), w * o.box.width,
                                      h * o.box.height}});
    }
    return texts;
}

std::vector<ReasonVisualState::Text> ReasonVisualState::recognizeName(const Image& image, const Rect& rect,
                                                                      const Recognizer& recognizer) {
    const Rect area = integral(rect);
    if (area.intersected({0, 0, double(image.width()), double(image.height())}) != area || area.isEmpty())
        throw rackError();
    const auto pixels = Pixels::from(image.cropped(area));
    if (!pixels || pixels->width < 5)
        throw rackError();
    bool lightLetters = false;
    if (pixels->luminance(4, pixels->height / 2) < 125) {
        for (int y = 5; y <= pixels->height - 6 && !lightLetters; ++y) {
            int count = 0;
            for (int x = 6; x <= pixels->width - 7; ++x)
                count += pixels->lightLetter(x, y);
            lightLetters = count > 6;
        }
    }
    return recognize(image, rect, 3, lightLetters, false, recognizer);
}

std::optional<int> ReasonVisualState::editInsertsRow(const Pixels& pixels, int left, int above) {
    if (left + 8 + 50 >= pixels.width)
        return std::nullopt;
    std::optional<int> found;
    int matches = 0;
    for (int r = pixels.height / 8; r <= above - 6; ++r) {
        if (r + 4 >= pixels.height)
            break;
        int distance = 0;
        for (int i = 0; i < 5; ++i) {
            std::uint64_t mask = 0;
            for (int c = 0; c <= 50; ++c)
                if (pixels.bright(left + 8 + c, r + i))
                    mask |= std::uint64_t(1) << c;
            distance += std::popcount(mask ^ editInsertsTemplate[i]);
        }
        if (distance < 13) {
            ++matches;
            found = r + 2;
        }
    }
    if (matches != 1)
        return std::nullopt;
    return found;
}

ReasonVisualState::Mixer ReasonVisualState::mixer(const Image& image, const Recognizer& recognizer) {
    const auto pixels = Pixels::from(image);
    if (!pixels || pixels->width < 850 || pixels->height < 520)
        throw mixerError();
    const int width = pixels->width, height = pixels->height;
    const int h0 = height / 12, h1 = 3 * height / 4;
    // Runs of outline columns: (first, last).
    std::vector<std::pair<int, int>> runs;
    for (int x = width / 10; x <= width - 5; ++x) {
        int count = 0;
        for (int y = h0; y < h1; y += 9)
            count += pixels->cyan(x, y);
        if (9 * count > 3 * (h1 - h0) / 4) {
            if (!runs.empty() && runs.back().second == x - 1)
                runs.back().second = x;
            else
                runs.push_back({x, x});
        }
    }
    if (runs.size() != 2)
        throw mixerError();
    for (const auto& run : runs)
        if (run.second - run.first + 1 > 3)
            throw mixerError();
    const int left = runs[0].first, right = runs[1].second;
    const int distance = right - left;
    if (distance != 63 && distance != 159)
        throw mixerError();
    std::vector<int> band;
    for (int y = height / 2; y <= height - 39; ++y) {
        bool all = true;
        for (int x = left + distance / 2; x <= right - 5 && all; ++x)
            all = pixels->redBand(x, y);
        if (all)
            band.push_back(y);
    }
    if (band.size() < 2 || band.size() > 8 || band.back() - band.front() + 1 != int(band.size()))
        throw mixerError();
    const int b = band.back();
    if (b + 60 > height || !pixels->cyan(left, b + 31) || !pixels->cyan(right, b + 31))
        throw mixerError();
    const auto row = editInsertsRow(*pixels, left, b);
    if (!row)
        throw mixerError();
    Mixer m;
    m.strip = Rect{double(left), double(b), double(distance), 59};
    m.editInserts = Point{double(left + 31), double(*row)};
    m.isMaster = distance == 159;
    if (m.isMaster) {
        if (right < width - 28)
            throw mixerError();
        m.name = "Master Section";
        return m;
    }
    auto texts =
        recognizeName(image, Rect{double(left + 2), double(b + 12), double(distance - 4), 47}, recognizer);
    if (texts.empty() || texts.size() > 3)
        throw mixerError();
    sortByMidY(texts);
    for (const auto& t : texts)
        m.name += (m.name.empty() ? "" : " ") + t.value;
    if (Plugin::normalized(m.name).empty())
        throw mixerError();
    return m;
}

ReasonVisualState::CardSelection ReasonVisualState::cardSelection(const Image& image) {
    const auto pixels = Pixels::from(image);
    if (!pixels || pixels->width < 630 || pixels->height < 300)
        return CardSelection::unclear();
    const int width = pixels->width, height = pixels->height;
    std::vector<std::pair<int, int>> runs;
    std::optional<int> start;
    auto close = [&](int last) {
        if (start && last - *start + 1 >= 24 && last - *start + 1 <= 31)
            runs.push_back({*start, last});
        start.reset();
    };
    for (int y = 52; y <= height - 9; ++y) {
        if (pixels->cyan(8, y) && pixels->cyan(12, y) && pixels->cyan(17, y)) {
            if (!start)
                start = y;
        } else {
            close(y - 1);
        }
    }
    close(height - 9);
    if (runs.empty())
        return CardSelection::none();
    if (runs.size() > 1)
        return CardSelection::unclear();
    const int top = runs.front().first;
    if (top + 138 >= height - 8)
        return CardSelection::unclear();
    std::vector<int> lines;
    for (int k = top + 131; k <= top + 141; ++k) {
        bool line = !pixels->cyan(31, k) && !pixels->cyan(width - 32, k) && pixels->cyan(41, k) &&
                    pixels->cyan(width - 42, k);
        for (int x = width / 9; x < 8 * width / 9 && line; x += 23)
            if (std::abs(x - width / 2) >= 15)
                line = pixels->cyan(x, k);
        if (line)
            lines.push_back(k);
    }
    if (lines.empty() || lines.size() > 4 || lines.back() - lines.front() + 1 != int(lines.size()))
        return CardSelection::unclear();
    return CardSelection::selected({top, lines.back()});
}

ReasonVisualState::Rows ReasonVisualState::selectedRackGroup(const Pixels& pixels) {
    const int width = pixels.width, height = pixels.height;
    std::vector<Rows> runs;
    std::optional<int> start;
    auto framed = [&](int y) {
        bool leftEdge = false, rightEdge = false;
        for (int x = 19; x <= 23 && !leftEdge; ++x)
            leftEdge = pixels.cyan(x, y);
        for (int x = width - 23; x <= width - 19 && !rightEdge; ++x)
            rightEdge = pixels.cyan(x, y);
        return leftEdge && rightEdge;
    };
    auto close = [&](int last) {
        if (start && last - *start + 1 > 100)
            runs.push_back({*start, last});
        start.reset();
    };
    if (width < 24)
        throw rackError();
    for (int y = 52; y <= height - 13; ++y) {
        if (framed(y)) {
            if (!start)
                start = y;
        } else {
            close(y - 1);
        }
    }
    close(height - 13);
    if (runs.size() != 1 || runs.front().second >= height - 13)
        throw rackError();
    return runs.front();
}

namespace {

bool wideCyan(const ReasonVisualState::Pixels& pixels, int y) {
    for (int x = pixels.width / 20; x < 19 * pixels.width / 20; x += 11)
        if (!pixels.cyan(x, y))
            return false;
    return true;
}

} // namespace

int ReasonVisualState::insertHeader(const Pixels& pixels, Rows group, bool isMaster) {
    const int from = isMaster ? 129 : 90, to = isMaster ? 141 : 104;
    for (int o = from; o <= to; ++o) {
        const int y = group.first + o;
        if (y < group.first || y > group.second)
            continue;
        if (wideCyan(pixels, y)) {
            if (!wideCyan(pixels, group.second))
                throw rackError();
            return y;
        }
    }
    throw rackError();
}

} // namespace qel
