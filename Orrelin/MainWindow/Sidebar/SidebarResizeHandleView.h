#pragma once
// The resize handle as a widget: an invisible 8-point strip with the left-right resize cursor that
// turns pointer drags (in screen coordinates) into widths, and one adjustable accessibility element.

#include "Orrelin/MainWindow/Sidebar/SidebarResizeHandle.h"

#include <QPointF>
#include <QWidget>
#include <optional>

namespace qel {

class SidebarResizeHandleView : public QWidget {
    Q_OBJECT
public:
    explicit SidebarResizeHandleView(SidebarResizeHandle::Input input, QWidget* parent = nullptr);

    SidebarResizeHandle& model() { return model_; }
    const SidebarResizeHandle& model() const { return model_; }
    void setMaximum(double maximum) { model_.setMaximum(maximum); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    SidebarResizeHandle model_;
    std::optional<QPointF> pressedAt_;
};

} // namespace qel
