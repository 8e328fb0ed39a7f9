#include "PluginCore/QuickDeck/QuickArtworkTint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qel {

namespace {

// How much of each pixel column (or row) 0 … count − 1 lies inside [from, to).
std::vector<double> coverage(int count, double from, double to) {
    std::vector<double> weights(static_cast<std::size_t>(count), 0.0);
    for (int i = 0; i < count; ++i)
        weights[static_cast<std::size_t>(i)] =
            std::max(0.0, std::min<double>(i + 1, to) - std::max<double>(i, from));
    return weights;
}

int toByte(double value) {
    return static_cast<int>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

std::optional<QuickTint> QuickArtworkTint::color(const platform::Image& image) {
    if (image.isNull())
        return std::nullopt;
    const double w = image.width(), h = image.height();
    const auto columns = coverage(image.width(), w * inset, w * (1 - inset));
    const auto rows = coverage(image.height(), h * inset, h * (1 - inset));
    double sum[4] = {0, 0, 0, 0};
    double total = 0;
    const auto& pixels = image.pixels();
    for (int y = 0; y < image.height(); ++y) {
        const double wy = rows[static_cast<std::size_t>(y)];
        if (wy <= 0)
            continue;
        for (int x = 0; x < image.width(); ++x) {
            const double weight = wy * columns[static_cast<std::size_t>(x)];
            if (weight <= 0)
                continue;
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width()) +
                                    static_cast<std::size_t>(x)) *
                                   4;
            for (int c = 0; c < 4; ++c)
                sum[c] += weight * pixels[at + static_cast<std::size_t>(c)];
            total += weight;
        }
    }
    if (total <= 0)
        return std::nullopt;
    const double alpha = sum[3] / total;
    if (toByte(alpha) < minimumAlpha)
        return std::nullopt;
    const auto channel = [&](int c) { return toByte(sum[c] / total * 255.0 / alpha) / 255.0; };
    return QuickTint{channel(0), channel(1), channel(2)};
}

} // namespace qel
