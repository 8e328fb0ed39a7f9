#pragma once
// The drop notice floating over the bottom of the library window: a check mark and the store's
// current notice on a raised capsule, 22 points above the bottom edge. Each new notice moves in
// from the bottom edge while fading in, and a cleared one moves out the same way, both eased out
// over 0.2 s. It lies over its parent and never takes the pointer.

#include "Orrelin/MainWindow/DragDrop/CapsuleLabel.h"
#include "Orrelin/Support/EasedTransition.h"

#include <QWidget>
#include <chrono>

class QGraphicsDropShadowEffect;

namespace qel {

class Store;

class DropNoticeToast final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal bottomPadding = 22;
    static constexpr auto transitionTime = std::chrono::milliseconds(200);

    // Follows the parent's size; the parent is the library window's content.
    DropNoticeToast(Store& store, Scheduler& scheduler, QWidget* parent);

    // The notice drawn, also while it leaves; empty when none is shown.
    const QString& text() const { return text_; }
    // 0 when gone, 1 when fully in.
    double presence() const { return transition_.value(); }
    bool animating() const { return transition_.running(); }
    // Where the capsule rests when fully in, in the parent's coordinates.
    QRect restingGeometry() const;
    CapsuleLabel label() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void place();

    Store& store_;
    QString text_;
    EasedTransition transition_;
    QGraphicsDropShadowEffect* shadow_;
};

} // namespace qel
