#include "Orrelin/Bridges/StudioPro/StudioProEditorTabs.h"

#include "Orrelin/Support/CancellationError.h"
#include "Platform/Cancelled.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qel {

using namespace std::chrono_literals;
using platform::Point;
using platform::Rect;

namespace {

[[noreturn]] void changed() {
    throw DAWInsertError(DAWInsertError::Kind::changed);
}
[[noreturn]] void illegible() {
    throw DAWInsertError::unavailable(StudioProEditorTabs::illegibleMessage);
}

void pause(const StudioProScreen& screen, std::chrono::milliseconds duration, std::stop_token stop) {
    if (!screen.clock.sleep(duration, stop))
        throw CancellationError();
}

bool isActive(const StudioProScreen& screen, const platform::RunningApp& app) {
    return screen.workspace.frontmost() == app.pid;
}

std::size_t codePoints(std::string_view text) {
    std::size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

// The box of a byte range of an observation's text: Linux recognisers box whole lines, so the
// range gets its share of the line's width by characters.
Rect rangeBox(const platform::TextObservation& observation, std::size_t begin, std::size_t end) {
    double total = std::max<std::size_t>(1, codePoints(observation.text));
    double start = codePoints(std::string_view(observation.text).substr(0, begin));
    double length = codePoints(std::string_view(observation.text).substr(begin, end - begin));
    const Rect& box = observation.box;
    return {box.x + box.width * start / total, box.y, box.width * length / total, box.height};
}

} // namespace

platform::Image StudioProEditorTabs::prepareBand(const platform::Image& crop) {
    auto band = crop.grey().scaled(crop.width() * 4, crop.height() * 4);
    auto& pixels = band.pixels();
    std::uint8_t smallest = 255, largest = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        smallest = std::min(smallest, pixels[i]);
        largest = std::max(largest, pixels[i]);
    }
    if (smallest < largest) {
        std::uint8_t table[256];
        for (int v = 0; v < 256; ++v) {
            int mapped = (v - smallest) * 255 / (largest - smallest);
            table[v] = static_cast<std::uint8_t>(std::clamp(mapped, 0, 255));
        }
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            std::uint8_t v = table[pixels[i]];
            pixels[i] = pixels[i + 1] = pixels[i + 2] = v;
            pixels[i + 3] = 255;
        }
    }
    return band;
}

std::map<std::int64_t, Rect>
StudioProEditorTabs::recognizeStrip(platform::TextRecognizer& recognizer, const platform::Image& image,
                                    double displayWidth, double displayHeight, double top, double height,
                                    const std::vector<std::pair<std::int64_t, std::string>>& labels,
                                    std::stop_token stop) {
    if (displayHeight <= 0 || image.isNull())
        illegible();
    double scale = image.height() / displayHeight;
    Rect cropRect{0, std::round(top * scale), static_cast<double>(image.width()), std::round(height * scale)};
    auto crop = image.cropped(cropRect);
    if (crop.isNull())
        illegible();
    auto band = prepareBand(crop);
    platform::TextRequest request;
    request.level = platform::TextRequest::Level::fast;
    request.languageCorrection = false;
    std::vector<platform::TextObservation> observations;
    try {
        observations = recognizer.recognize(band, request, stop);
    } catch (const platform::Cancelled&) {
        throw CancellationError();
    }

    std::map<std::int64_t, std::string> expected(labels.begin(), labels.end());
    std::map<std::int64_t, Rect> result;
    int confirmed = 0;
    static const Regex tabNumber("(?<![\\p{L}\\p{N}])([1-9][0-9]?)\\s*[-.·:–—]\\s*(?=[\\p{L}\\p{N}])");
    for (const auto& observation : observations) {
        if (observation.text.empty() || observation.confidence < 0.35f)
            continue;
        auto matches = tabNumber.allMatches(observation.text);
        for (std::size_t m = 0; m < matches.size(); ++m) {
            const auto& match = matches[m];
            auto digits = match.group(1);
            if (!digits)
                illegible();
            std::int64_t n = std::stoll(*digits);
            auto label = expected.find(n - 1);
            if (label == expected.end() || result.count(n - 1))
                illegible();
            Rect box = rangeBox(observation, match.begin, match.end);
            Rect rect{box.x * displayWidth, top + (1 - box.maxY()) * height, box.width * displayWidth,
                      box.height * height};
            if (rect.width < 3 || rect.width > 44 || rect.height < 4 || rect.height > 24 || rect.x < 0 ||
                rect.maxX() > displayWidth)
                illegible();
            result[n - 1] = rect;
            std::size_t readEnd = m + 1 < matches.size() ? matches[m + 1].begin : observation.text.size();
            std::string read =
                text::trimmed(std::string_view(observation.text).substr(match.end, readEnd - match.end));
            std::string want = Plugin::normalized(label->second);
            std::string got = Plugin::normalized(read);
            if (!want.empty() && (got == want || got == want + "v"))
                ++confirmed;
        }
    }
    if (result.size() != labels.size() || result.size() < 2 || confirmed == 0)
        illegible();
    for (auto it = std::next(result.begin()); it != result.end(); ++it) {
        const Rect& earlier = std::prev(it)->second;
        const Rect& later = it->second;
        if (!(later.x > earlier.maxX()) ||
            std::fabs((later.y + later.height / 2) - (earlier.y + earlier.height / 2)) >= 4)
            illegible();
    }
    return result;
}

StudioProEditorTabs StudioProEditorTabs::locate(const StudioProScreen& screen,
                                                const platform::RunningApp& app,
                                                const StudioProSnapshot& snapshot, std::int64_t active,
                                                const std::set<std::int64_t>& needed,
                                                std::optional<std::uint32_t> sameWindow,
                                                std::stop_token stop) {
    if (!screen.permissions.accessibilityTrusted())
        throw DAWInsertError(DAWInsertError::Kind::permission);
    if (!screen.permissions.screenCapturePreflight())
        throw DAWInsertError(DAWInsertError::Kind::fenderTabScreenRecording);
    auto count = static_cast<std::int64_t>(snapshot.slots.size());
    bool usable = active >= 0 && active < count && needed.size() >= 2;
    for (auto index : needed)
        usable = usable && index >= 0 && index < count;
    if (!usable)
        throw DAWInsertError::unavailable(unreadableTabsMessage);

    if (!isActive(screen, app)) {
        screen.workspace.activate(app.pid);
        bool nowActive = false;
        for (int check = 0; check < 12 && !nowActive; ++check) {
            nowActive = isActive(screen, app);
            if (!nowActive)
                pause(screen, 40ms, stop);
        }
        if (!nowActive)
            changed();
    }

    std::string title =
        snapshot.label + " · Inserts · " + snapshot.slots[static_cast<std::size_t>(active)].label;
    std::vector<platform::ShareableWindow> windows;
    try {
        windows = screen.scene.shareableWindows(true, stop);
    } catch (const platform::Cancelled&) {
        throw CancellationError();
    }
    std::vector<platform::ShareableWindow> kept;
    for (const auto& window : windows)
        if (window.owner == app.pid && window.title == title && window.onScreen &&
            window.frame.width >= 180 && window.frame.width <= 4000 && window.frame.height >= 60)
            kept.push_back(window);
    if (kept.size() != 1 || (sameWindow && kept.front().number != *sameWindow))
        throw DAWInsertError::unavailable(unreadableTabsMessage);
    const auto& window = kept.front();

    double width = std::round(window.frame.width);
    double strip = std::min(std::floor(window.frame.height), 92.0);
    platform::CaptureConfig config;
    config.pixelWidth = static_cast<int>(width);
    config.pixelHeight = static_cast<int>(strip);
    config.sourceRect = Rect{0, 0, window.frame.width, strip};
    config.showsCursor = false;
    config.includesShadow = false;
    platform::Image image;
    try {
        image = screen.scene.captureWindow(window.number, config, stop);
    } catch (const platform::Cancelled&) {
        throw CancellationError();
    }

    std::vector<std::pair<std::int64_t, std::string>> labels;
    for (const auto& slot : snapshot.slots)
        labels.emplace_back(slot.index, slot.label);
    std::optional<std::map<std::int64_t, Rect>> read;
    for (double s : {1.0, 1.5, 0.8, 2.0}) {
        double top = 20 * s;
        double height = std::min(strip - top, 24 * s);
        if (height <= 12)
            continue;
        try {
            read = recognizeStrip(screen.recognizer, image, window.frame.width, strip, top, height, labels,
                                  stop);
            break;
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception&) {
            // The next scale may read it.
        }
    }
    if (!read)
        illegible();

    StudioProEditorTabs tabs;
    tabs.windowID = window.number;
    tabs.title = title;
    tabs.frame = window.frame;
    for (const auto& [index, rect] : *read)
        tabs.tabs[index] = rect.translated(window.frame.x, window.frame.y);
    return tabs;
}

bool StudioProEditorTabs::contains(const StudioProScreen& screen, Point point,
                                   const platform::RunningApp& app) const {
    if (!isActive(screen, app) || !frame.contains(point))
        return false;
    auto& scene = screen.scene;
    Point at{static_cast<float>(point.x), static_cast<float>(point.y)};
    auto element = scene.elementAt(scene.systemWide(), at);
    if (!element)
        return false;
    auto owner = scene.pid(*element);
    if (!owner || *owner != app.pid)
        return false;
    auto role = scene.attribute(*element, "AXRole");
    auto name = scene.attribute(*element, "AXTitle");
    if (!role || !role->get<std::string>() || *role->get<std::string>() != "AXWindow" || !name ||
        !name->get<std::string>() || *name->get<std::string>() != title)
        return false;
    auto position = scene.attribute(*element, "AXPosition");
    auto size = scene.attribute(*element, "AXSize");
    if (!position || !size || !position->get<Point>() || !size->get<platform::Size>())
        return false;
    const auto& p = *position->get<Point>();
    const auto& z = *size->get<platform::Size>();
    return std::fabs(p.x - frame.x) < 1 && std::fabs(p.y - frame.y) < 1 &&
           std::fabs(z.width - frame.width) < 1 && std::fabs(z.height - frame.height) < 1;
}

bool StudioProEditorTabs::currentFrameMatches(const StudioProScreen& screen,
                                              const platform::RunningApp& app) const {
    auto windows = screen.scene.onScreenWindows();
    if (!windows)
        return false;
    for (const auto& window : *windows) {
        if (window.number != windowID)
            continue;
        const Rect& b = window.bounds;
        return window.owner == app.pid && window.name == title && std::fabs(b.x - frame.x) < 1 &&
               std::fabs(b.y - frame.y) < 1 && std::fabs(b.width - frame.width) < 1 &&
               std::fabs(b.height - frame.height) < 1;
    }
    return false;
}

void StudioProEditorTabs::gesture(const StudioProScreen& screen, Point from, std::optional<Point> to,
                                  const platform::RunningApp& app, std::stop_token stop) const {
    using Kind = platform::MouseEvent::Kind;
    auto post = [&](Kind kind, Point at) {
        platform::MouseEvent event;
        event.kind = kind;
        event.button = platform::MouseButton::left;
        event.at = at;
        event.source = platform::MouseEvent::Source::hidState;
        screen.scene.post(event);
    };
    if (!currentFrameMatches(screen, app) || !contains(screen, from, app) ||
        (to && !contains(screen, *to, app)))
        changed();
    post(Kind::moved, from);
    pause(screen, 40ms, stop);
    if (!contains(screen, from, app))
        changed();
    post(Kind::down, from);
    if (!to) {
        post(Kind::up, from);
        return;
    }
    // After the button went down, every way out releases it; Escape first cancels the drag in Studio Pro.
    auto abort = [&] {
        platform::KeyEvent key;
        key.virtualKey = platform::VirtualKey::escape;
        key.down = true;
        screen.scene.postKey(key, app.pid);
        key.down = false;
        screen.scene.postKey(key, app.pid);
        post(Kind::up, from);
    };
    try {
        pause(screen, 100ms, stop);
        for (int k = 1; k <= 14; ++k) {
            if (!isActive(screen, app) || !currentFrameMatches(screen, app))
                changed();
            post(Kind::dragged, {from.x + (to->x - from.x) * k / 14, from.y + (to->y - from.y) * k / 14});
            pause(screen, 22ms, stop);
        }
        pause(screen, 90ms, stop);
        if (!currentFrameMatches(screen, app) || !isActive(screen, app))
            changed();
    } catch (...) {
        abort();
        throw;
    }
    post(Kind::up, *to);
}

} // namespace qel
