#pragma once
// The strip under the gallery's picture that changes the picture height: dragged, with the arrow
// keys, through accessibility, and back to the default with a double click.

#include "Orrelin/PluginGallery/PluginGallery.h"

#include <QPointF>
#include <QWidget>
#include <optional>

namespace qel {

class GalleryResizeHandle : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripHeight = 14;
    static constexpr qreal gripWidth = 36;
    static constexpr qreal gripHeight = 3;
    // A drag begins after this much movement, in window coordinates.
    static constexpr qreal dragThreshold = 1;

    GalleryResizeHandle(PluginGallery& gallery, QWidget* parent = nullptr);

    PluginGallery& gallery() const { return gallery_; }

    static QString label();
    static QString hint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    PluginGallery& gallery_;
    std::optional<QPointF> pressedAt_;
    bool dragging_ = false;
};

} // namespace qel
