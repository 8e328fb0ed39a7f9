#include "CaptureSupport/PluginWindowSnapshot.h"

#include "Orrelin/Artwork/ArtworkQuality.h"
#include "PluginCore/Capture/AUCaptureError.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QLayout>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace qel::capture {

namespace {

const char* const drawingMessage =
    "Die normale Aufnahme enthält keine nutzbare Plugin-Grafik. Für grafikbeschleunigte Oberflächen kann "
    "Fensteraufnahme in den Einstellungen erlaubt werden; alternative Herstellerbilder werden gesucht.";

std::string png(const QImage& image) {
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes.toStdString();
}

} // namespace

QSize PluginWindowSnapshot::windowCapturePixels(QSize points, double scale) {
    const int width = std::clamp(static_cast<int>(points.width() * scale), 180, 1600);
    const int height = std::max(80, static_cast<int>(double(points.height()) * width / points.width()));
    return {width, height};
}

std::string PluginWindowSnapshot::windowCapture(QWidget& view, QWidget& window) {
    // Only the X server's windows can be captured; offscreen there is nothing to read back.
    if (QGuiApplication::platformName() != "xcb")
        return {};
    QWindow* handle = window.windowHandle();
    QScreen* screen = handle ? handle->screen() : nullptr;
    if (!handle || !screen || !handle->isExposed())
        return {};
    // The view's own area of the window, as Qt places it in the content below the frame.
    const QPoint origin = view.mapTo(&window, QPoint(0, 0));
    const QPixmap grabbed =
        screen->grabWindow(window.winId(), origin.x(), origin.y(), view.width(), view.height());
    if (grabbed.isNull())
        return {};
    const QSize pixels = windowCapturePixels(view.size(), window.devicePixelRatioF());
    const QImage image = grabbed.toImage().scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return png(image);
}

std::string PluginWindowSnapshot::viewDrawing(QWidget& view) {
    view.ensurePolished();
    if (QLayout* layout = view.layout())
        layout->activate();
    return png(view.grab(view.rect()).toImage());
}

std::string PluginWindowSnapshot::image(QWidget& view, QWidget& window, bool allowWindowCapture) {
    if (allowWindowCapture) {
        if (std::string captured = windowCapture(view, window);
            !captured.empty() && ArtworkQuality::isUsable(captured))
            return captured;
    }
    std::string drawn = viewDrawing(view);
    if (drawn.empty() || !ArtworkQuality::isUsable(drawn))
        throw AUCaptureError::failed(drawingMessage);
    return drawn;
}

} // namespace qel::capture
