#pragma once
// A plug-in's view as PNG data: from a window capture of the X server where allowed, otherwise
// (and whenever that capture fails or is unusable) from the view's own drawing.

#include <QSize>
#include <string>

class QWidget;

namespace qel::capture {

struct PluginWindowSnapshot {
    // The PNG bytes of the view shown in `window`. Throws AUCaptureError::failed with the
    // view-drawing text when the drawing yields no usable picture.
    static std::string image(QWidget& view, QWidget& window, bool allowWindowCapture);

    // The pixel size of a window capture of a view of `points` at the window's scale: the width
    // kept within 180 to 1600, the height following the view's proportions and at least 80.
    static QSize windowCapturePixels(QSize points, double scale);
    // The view's own drawing as PNG bytes; empty when it could not be drawn or encoded.
    static std::string viewDrawing(QWidget& view);
    // The view's area of the window as the X server shows it, as PNG bytes; empty where there is
    // no X server, no such window, or no picture.
    static std::string windowCapture(QWidget& view, QWidget& window);
};

} // namespace qel::capture
