#include "Orrelin/Bridges/DigitalPerformer/DigitalPerformerMixingBoard.h"

#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Text.h"

#include <QBuffer>
#include <QImage>
#include <cmath>
#include <sys/stat.h>

namespace qel {

using platform::AXValue;
using platform::Point;
using platform::Rect;

namespace {

const char* noBoard = "Zum Nachrücken der Inserts braucht Vellumo das sichtbare Mixing Board von Digital "
                      "Performer. Öffne es («Mixing Board») und versuche es erneut.";

} // namespace

std::vector<DigitalPerformerMixingBoard::Window>
DigitalPerformerMixingBoard::windows(platform::UiScene& scene, platform::Pid pid) {
    auto app = scene.application(pid);
    scene.setMessagingTimeout(app, 1.0);
    auto list = scene.attribute(app, "AXWindows");
    std::vector<Window> out;
    if (!list || !list->is<platform::AXArray>())
        return out;
    for (const auto& item : *list->get<platform::AXArray>()) {
        const auto* element = item.get<platform::Element>();
        if (!element)
            continue;
        std::string title;
        if (auto t = scene.attribute(*element, "AXTitle"); t && t->is<std::string>())
            title = *t->get<std::string>();
        auto position = scene.attribute(*element, "AXPosition");
        if (!position || !position->is<Point>())
            continue;
        auto size = scene.attribute(*element, "AXSize");
        if (!size || !size->is<platform::Size>())
            continue;
        const Point p = *position->get<Point>();
        const platform::Size s = *size->get<platform::Size>();
        out.push_back({*element, title, Rect{p.x, p.y, s.width, s.height}});
    }
    return out;
}

std::optional<DigitalPerformerMixingBoard::Window>
DigitalPerformerMixingBoard::board(const std::vector<Window>& windows) {
    for (const auto& w : windows)
        if (text::startsWith(w.title, boardPrefix))
            return w;
    return std::nullopt;
}

std::vector<DigitalPerformerMixingBoard::Parked>
DigitalPerformerMixingBoard::parkEffectsWindows(platform::UiScene& scene, platform::Pid pid, int rows) {
    const auto list = windows(scene, pid);
    const auto mixing = board(list);
    std::vector<Parked> out;
    if (!mixing)
        return out;
    const double line = mixing->frame.y + 60 + rows * 20.0;
    for (std::size_t j = 0; j < list.size(); ++j) {
        const auto& w = list[j];
        if (!text::startsWith(w.title, effectsPrefix) || !(w.frame.y < line) ||
            w.frame.intersected(mixing->frame).isEmpty())
            continue;
        const Point target{w.frame.x + 7.0 * double(j), line + 7.0 * double(j)};
        if (scene.setAttribute(w.element, "AXPosition", AXValue(target)) == platform::AXError::success)
            out.push_back({w.title, Point{w.frame.x, w.frame.y}, target});
    }
    return out;
}

void DigitalPerformerMixingBoard::restore(platform::UiScene& scene, const std::vector<Parked>& parked,
                                          platform::Pid pid) {
    for (const auto& record : parked) {
        for (const auto& w : windows(scene, pid)) {
            if (w.title == record.title && std::abs(w.frame.x - record.parked.x) <= 2 &&
                std::abs(w.frame.y - record.parked.y) <= 2) {
                scene.setAttribute(w.element, "AXPosition", AXValue(record.original));
                break;
            }
        }
    }
}

DigitalPerformerMixingBoard::Capture
DigitalPerformerMixingBoard::capture(platform::UiScene& scene, platform::Pid pid, std::stop_token stop) {
    const auto mixing = board(windows(scene, pid));
    if (!mixing || !(mixing->frame.width > 100) || !(mixing->frame.height > 100))
        throw DAWInsertError::unavailable(noBoard);
    // Asked for its failure: a missing permission or a broken capture service ends here.
    scene.shareableWindows(true, stop);
    const Point corner{mixing->frame.x + 2, mixing->frame.y + 2};
    std::optional<platform::DisplayInfo> display;
    for (const auto& d : scene.displays())
        if (d.bounds.contains(corner)) {
            display = d;
            break;
        }
    if (!display)
        throw DAWInsertError::unavailable(noBoard);
    Rect visible = mixing->frame.intersected(display->bounds);
    if (!visible.isEmpty()) {
        const double left = std::floor(visible.x), top = std::floor(visible.y);
        visible = {left, top, std::ceil(visible.maxX()) - left, std::ceil(visible.maxY()) - top};
    }
    if (!(visible.width > 100) || !(visible.height > 100))
        throw DAWInsertError::unavailable(noBoard);
    platform::CaptureConfig config;
    config.sourceRect =
        Rect{visible.x - display->bounds.x, visible.y - display->bounds.y, visible.width, visible.height};
    config.pixelWidth = int(visible.width);
    config.pixelHeight = int(visible.height);
    config.showsCursor = false;
    auto image = scene.captureDisplay(display->id, config, stop);
    return {std::move(image), Point{visible.x, visible.y}};
}

void DigitalPerformerMixingBoard::writeDiagnostics(const std::filesystem::path& libraryFolder,
                                                   const platform::Image& image,
                                                   const std::vector<dp::Column>& columns,
                                                   const std::vector<std::vector<bool>>& tracks) {
    const auto folder = libraryFolder / "Diagnose";
    // The picture may show other applications' windows: only this user may open the folder.
    try {
        if (!files::acceptPrivateFolder(folder))
            return;
    } catch (const std::exception&) {
        return;
    }
    if (!image.isNull()) {
        QImage picture(image.pixels().data(), image.width(), image.height(), image.width() * 4,
                       QImage::Format_RGBA8888_Premultiplied);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (picture.save(&buffer, "PNG")) {
            try {
                files::writeAtomically(folder / "dp-mixing-board.png",
                                       std::string_view(png.constData(), std::size_t(png.size())));
            } catch (const std::exception&) {
            }
        }
    }
    try {
        files::writeAtomically(folder / "dp-mixing-board.txt",
                               dp::diagnosticsText(image.width(), image.height(), columns, tracks));
    } catch (const std::exception&) {
    }
}

} // namespace qel
