#pragma once
// The highlight the clickable controls share: a faint accent wash over the control while the pointer
// is on it, faded in and out unless Reduce Motion is on.

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace qel {

class StudioHoverFeedback : public QWidget {
    Q_OBJECT
public:
    struct Transition {
        qreal opacity;  // of the accent wash at the end
        int durationMs; // 0: at once
        bool operator==(const Transition&) const = default;
    };
    // Entering eases out over 0.2 seconds to 0.1, leaving over 0.3 seconds to 0.
    static Transition transition(bool hovered, bool reduceMotion);

    // View.studioHoverFeedback(cornerRadius:): an overlay on `target` that never takes clicks.
    static StudioHoverFeedback* attach(QWidget* target, qreal cornerRadius);

    bool hovered() const { return hovered_; }
    qreal opacity() const { return opacity_; }
    void setReduceMotion(bool on) { reduceMotion_ = on; }
    bool reduceMotion() const { return reduceMotion_; }
    // What the pointer did; called by the target's events.
    void setHovered(bool hovered);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StudioHoverFeedback(QWidget* target, qreal cornerRadius);

    QPointer<QWidget> target_;
    qreal cornerRadius_;
    bool hovered_ = false;
    bool reduceMotion_ = false;
    qreal opacity_ = 0;
    QVariantAnimation* animation_;
};

} // namespace qel
