#pragma once
// A strip that moves the borderless panel it sits in while it is dragged, from the first click on,
// also when the panel does not have the keyboard. The window system moves the window where it can;
// elsewhere the grip follows the pointer itself.

#include <QPoint>
#include <QPointF>
#include <QWidget>
#include <optional>

namespace qel {

class QuickDeckWindowGrip : public QWidget {
    Q_OBJECT
public:
    // `title` is the tool tip; it is not changed later.
    explicit QuickDeckWindowGrip(const QString& title, QWidget* parent = nullptr);

    bool dragging() const { return press_.has_value(); }
    // Draws a small muted capsule in the middle, as the mode bar shows it.
    void setShowsHandle(bool shows) {
        showsHandle_ = shows;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Press {
        QPointF pointer;
        QPoint origin;
    };
    std::optional<Press> press_;
    bool showsHandle_ = false;
};

} // namespace qel
