// The picture of one Pro Tools window: matched to exactly one capture window of Pro Tools at the
// same place, captured alone at no more than 1600 pixels and the display's own scale, unmoved from
// before to after, trimmed of its window padding and kept only when it is a usable picture.

#include "Orrelin/Artwork/ArtworkQuality.h"
#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "Platform/Cancelled.h"
#include "PluginCore/Capture/AUCaptureError.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace qel {

namespace {

constexpr double frameTolerance = 6;
constexpr double longestSide = 1600;

bool near(const platform::Rect& a, const platform::Rect& b) {
    return std::abs(a.x - b.x) < frameTolerance && std::abs(a.y - b.y) < frameTolerance &&
           std::abs(a.width - b.width) < frameTolerance && std::abs(a.height - b.height) < frameTolerance;
}

QImage toQImage(const platform::Image& image) {
    QImage out(image.width(), image.height(), QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(out.scanLine(y), image.pixels().data() + std::size_t(y) * std::size_t(image.width()) * 4,
                    std::size_t(image.width()) * 4);
    return out;
}

platform::Bytes png(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return {};
    return platform::Bytes(data.begin(), data.end());
}

} // namespace

std::optional<platform::Bytes> ProToolsInsertBridge::imageOfWindow(Element window,
                                                                   const platform::Rect& frame, Element app,
                                                                   Pid pid, std::stop_token stop) {
    auto& scene = services_.scene;
    std::vector<platform::ShareableWindow> content;
    try {
        content = scene.shareableWindows(true, stop);
    } catch (const platform::Cancelled&) {
        throw CancellationError();
    }
    const std::string title = str(window, "AXTitle");
    std::vector<platform::ShareableWindow> candidates;
    for (const auto& shared : content)
        if (shared.owner == pid && shared.onScreen &&
            (!shared.title || shared.title->empty() || *shared.title == title) && near(shared.frame, frame))
            candidates.push_back(shared);
    if (candidates.size() != 1)
        return std::nullopt;
    const platform::ShareableWindow& target = candidates.front();
    if (!(target.frame.width > 80 && target.frame.height > 60) || !frontmost(pid))
        return std::nullopt;

    const auto stillThere = [&] {
        const auto windows = kids(app, "AXWindows");
        const bool listed = std::find(windows.begin(), windows.end(), window) != windows.end();
        const auto now = this->frame(window);
        if (!listed || !now || !(*now == frame))
            throw DAWInsertError(DAWInsertError::Kind::changed);
    };
    stillThere();

    const platform::Rect area = target.frame;
    const double w = area.width, h = area.height;
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0)
        return std::nullopt;
    // The display the window stands on gives the point-to-pixel scale.
    double displayScale = 1;
    const platform::Point centre{area.x + w / 2, area.y + h / 2};
    for (const auto& display : scene.displays())
        if (display.bounds.contains(centre)) {
            displayScale = display.scale;
            break;
        }
    const double scale = std::min(longestSide / std::max(w, h), std::max(displayScale, 1.0));
    platform::CaptureConfig config;
    config.pixelWidth = std::max(1, int(std::lround(w * scale)));
    config.pixelHeight = std::max(1, int(std::lround(h * scale)));
    config.showsCursor = false;
    config.includesShadow = false;
    platform::Image picture;
    try {
        picture = scene.captureWindow(target.number, config, stop);
    } catch (const platform::Cancelled&) {
        throw CancellationError();
    }
    stillThere();

    const platform::Bytes data = png(ArtworkQuality::trimmingWindowPadding(toQImage(picture)));
    if (data.empty() ||
        !ArtworkQuality::isUsable(std::string_view(reinterpret_cast<const char*>(data.data()), data.size())))
        throw AUCaptureError(AUCaptureError::Kind::unsuitable);
    return data;
}

} // namespace qel
