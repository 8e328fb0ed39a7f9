// Pictures of the simulated scene without fonts: fills, frames, and each text as a row of ink bars,
// recorded as an annotation so the simulated recogniser reads what was drawn.
#include "support/sim/SimulatedUiScene.h"

#include <algorithm>
#include <cmath>

namespace qel::test::sim {

using platform::Image;

namespace {

std::size_t characters(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

Rect toPixels(const Rect& r, Point origin, double scale) {
    return {(r.x - origin.x) * scale, (r.y - origin.y) * scale, r.width * scale, r.height * scale};
}

void outline(Image& image, const Rect& r, Rgba colour) {
    image.fill({r.x, r.y, r.width, 1}, colour);
    image.fill({r.x, r.maxY() - 1, r.width, 1}, colour);
    image.fill({r.x, r.y, 1, r.height}, colour);
    image.fill({r.maxX() - 1, r.y, 1, r.height}, colour);
}

void drawPicture(Image& image, const Image& source, const Rect& r, double scale) {
    const Image picture = scale == 1.0 ? source
                                       : source.scaled(int(std::lround(source.width() * scale)),
                                                       int(std::lround(source.height() * scale)));
    const int left = int(std::lround(r.x)), top = int(std::lround(r.y));
    const int x0 = std::max(0, -left), x1 = std::min(picture.width(), image.width() - left);
    for (int y = std::max(0, -top); y < picture.height() && top + y < image.height(); ++y) {
        if (x1 <= x0)
            break;
        const auto* from = &picture.pixels()[(std::size_t(y) * picture.width() + x0) * 4];
        auto* to = &image.pixels()[(std::size_t(top + y) * image.width() + left + x0) * 4];
        std::copy(from, from + std::size_t(x1 - x0) * 4, to);
    }
    const Rect bounds{0, 0, double(image.width()), double(image.height())};
    for (const auto& a : picture.annotations()) {
        Rect visible = a.rect.translated(left, top).intersected(bounds);
        if (!visible.isEmpty())
            image.annotate({a.text, visible, a.confidence});
    }
}

} // namespace

void SimulatedUiScene::drawNode(Image& image, const SceneNode& n, Point origin, double scale) const {
    if (!n.alive || !n.visible)
        return;
    if (n.frame) {
        Rect r = toPixels(*n.frame, origin, scale);
        if (n.paint.fill)
            image.fill(r, *n.paint.fill);
        if (n.paint.border)
            outline(image, r, *n.paint.border);
        if (n.picture && !n.picture->isNull())
            drawPicture(image, *n.picture, r, scale);
    }
    for (const auto& text : n.texts) {
        std::optional<Rect> box = text.rect ? text.rect : n.frame;
        if (!box)
            continue;
        Rect r = toPixels(*box, origin, scale);
        std::size_t count = std::max<std::size_t>(1, characters(text.text));
        double cell = r.width / double(count);
        std::size_t i = 0;
        for (std::size_t at = 0; at < text.text.size(); ++at) {
            unsigned char c = text.text[at];
            if ((c & 0xC0) == 0x80)
                continue;
            if (c != ' ')
                image.fill({r.x + i * cell + cell * 0.15, r.y + r.height * 0.2, cell * 0.7, r.height * 0.6},
                           n.paint.ink);
            ++i;
        }
        Rect visible = r.intersected({0, 0, double(image.width()), double(image.height())});
        if (!visible.isEmpty())
            image.annotate({text.text, visible, text.confidence});
    }
    for (auto child : n.children)
        if (const SceneNode* c = node(child))
            drawNode(image, *c, origin, scale);
}

void SimulatedUiScene::drawWindow(Image& image, const SceneWindow& window, Point origin, double scale) const {
    drawNode(image, nodes_.at(window.element), origin, scale);
}

Image SimulatedUiScene::render(std::uint32_t window, double scale) const {
    std::lock_guard lock(mutex_);
    const SceneWindow* w = windowOf(window);
    if (!w)
        return {};
    Rect frame = nodes_.at(w->element).frame.value_or(Rect{});
    Image image(int(std::lround(frame.width * scale)), int(std::lround(frame.height * scale)), scale);
    drawWindow(image, *w, {frame.x, frame.y}, scale);
    return image;
}

Image SimulatedUiScene::renderDisplay(std::uint32_t display, double scale) const {
    std::lock_guard lock(mutex_);
    auto it =
        std::find_if(displays_.begin(), displays_.end(), [&](const auto& d) { return d.id == display; });
    if (it == displays_.end())
        return {};
    Rect bounds = it->bounds;
    Image image(int(std::lround(bounds.width * scale)), int(std::lround(bounds.height * scale)), scale);
    image.fill({0, 0, double(image.width()), double(image.height())}, Rgba{58, 82, 110, 255});
    Image layered = image;
    for (auto number = zOrder_.rbegin(); number != zOrder_.rend(); ++number) {
        const SceneWindow& w = windows_.at(*number);
        if (!w.onScreen || w.alpha <= 0)
            continue;
        // Texts this window covers can no longer be read.
        Rect covered = toPixels(nodes_.at(w.element).frame.value_or(Rect{}), {bounds.x, bounds.y}, scale);
        Image next(layered.width(), layered.height(), scale);
        next.pixels() = layered.pixels();
        for (const auto& a : layered.annotations())
            if (!covered.contains(a.rect.center()))
                next.annotate(a);
        drawWindow(next, w, {bounds.x, bounds.y}, scale);
        layered = std::move(next);
    }
    return layered;
}

std::vector<platform::ShareableWindow> SimulatedUiScene::shareableWindows(bool onScreenOnly,
                                                                          std::stop_token stop) {
    if (stop.stop_requested())
        throw platform::Cancelled();
    std::lock_guard lock(mutex_);
    if (captureFailures_ != 0) {
        if (captureFailures_ > 0)
            --captureFailures_;
        log("shareableWindows → failed");
        throw platform::CaptureError(captureFailure_, "the window list for capture failed");
    }
    std::vector<platform::ShareableWindow> list;
    for (const auto& [number, w] : windows_) {
        if (onScreenOnly && !w.onScreen)
            continue;
        const SceneNode& n = nodes_.at(w.element);
        const SceneApp* app = appOf(w.owner);
        std::optional<std::string> title;
        if (auto it = n.attributes.find("AXTitle"); it != n.attributes.end() && it->second.is<std::string>())
            title = *it->second.get<std::string>();
        list.push_back({number, w.owner, app ? std::optional(app->bundleID) : std::nullopt,
                        app ? app->name : std::string(), title, n.frame.value_or(Rect{}), w.layer,
                        w.onScreen});
    }
    log("shareableWindows → " + std::to_string(list.size()) + " windows");
    return list;
}

namespace {

Image configured(Image image, const platform::CaptureConfig& config) {
    if (config.sourceRect) {
        const Rect& s = *config.sourceRect;
        double k = image.scale();
        image = image.cropped({s.x * k, s.y * k, s.width * k, s.height * k});
    }
    if (config.pixelWidth && config.pixelHeight)
        image = image.scaled(*config.pixelWidth, *config.pixelHeight);
    return image;
}

} // namespace

Image SimulatedUiScene::captureWindow(std::uint32_t window, const platform::CaptureConfig& config,
                                      std::stop_token stop) {
    if (stop.stop_requested())
        throw platform::Cancelled();
    double scale = 1.0;
    {
        std::lock_guard lock(mutex_);
        if (captureFailures_ != 0) {
            if (captureFailures_ > 0)
                --captureFailures_;
            log("captureWindow " + std::to_string(window) + " → failed");
            throw platform::CaptureError(captureFailure_, "the window capture failed");
        }
        const SceneWindow* w = windowOf(window);
        if (!w) {
            log("captureWindow " + std::to_string(window) + " → no such window");
            throw platform::CaptureError(platform::CaptureError::Kind::noSuchWindow, "no such window");
        }
        if (!displays_.empty())
            scale = displays_.front().scale;
        log("captureWindow " + std::to_string(window));
    }
    return configured(render(window, scale), config);
}

Image SimulatedUiScene::captureDisplay(std::uint32_t display, const platform::CaptureConfig& config,
                                       std::stop_token stop) {
    if (stop.stop_requested())
        throw platform::Cancelled();
    double scale = 1.0;
    {
        std::lock_guard lock(mutex_);
        if (captureFailures_ != 0) {
            if (captureFailures_ > 0)
                --captureFailures_;
            log("captureDisplay " + std::to_string(display) + " → failed");
            throw platform::CaptureError(captureFailure_, "the display capture failed");
        }
        auto it =
            std::find_if(displays_.begin(), displays_.end(), [&](const auto& d) { return d.id == display; });
        if (it == displays_.end())
            throw platform::CaptureError(platform::CaptureError::Kind::noSuchDisplay, "no such display");
        scale = it->scale;
        log("captureDisplay " + std::to_string(display));
    }
    return configured(renderDisplay(display, scale), config);
}

} // namespace qel::test::sim
