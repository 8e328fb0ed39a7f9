#pragma once
// The launcher's hub: the small hexagon in the middle of the ring with the panel's drag handle,
// the quick-search button, the DAW target (a label, or a button with the list of running DAWs),
// the switch between the two levels of slots, the close button and one line of feedback. It
// stands upright while the ring turns; its own hexagon turns with the ring.

#include <QMenu>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace qel {

class QuickLauncherModel;
class QuickDeckWindowGrip;

class QuickLauncherHub final : public QWidget {
    Q_OBJECT
public:
    // `width` is the hub's width (0.35 of the ring's); the widget is square so the turned hexagon fits.
    QuickLauncherHub(QuickLauncherModel& model, double width, QWidget* parent);

    void refresh(double tilt);

    QPushButton* searchButton() const { return search_; }
    // The target as a button (several DAWs to choose from) or as a label; one of them is shown.
    QPushButton* targetButton() const { return targetButton_; }
    QLabel* targetLabel() const { return targetLabel_; }
    QMenu* targetList() const { return list_; }
    QPushButton* levelSegment(int level) const { return levels_[level == 1 ? 1 : 0]; }
    QToolButton* closeButton() const { return close_; }
    QLabel* feedback() const { return feedback_; }
    QuickDeckWindowGrip* grip() const { return grip_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place(QWidget* widget, double dx, double dy);
    void openList();
    void styleSegments();

    QuickLauncherModel& model_;
    double width_;
    double tilt_ = 0;
    QuickDeckWindowGrip* grip_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* targetButton_ = nullptr;
    QLabel* targetLabel_ = nullptr;
    QWidget* levelSwitch_ = nullptr;
    QPushButton* levels_[2] = {nullptr, nullptr};
    QToolButton* close_ = nullptr;
    QLabel* feedback_ = nullptr;
    QPointer<QMenu> list_;
};

} // namespace qel
