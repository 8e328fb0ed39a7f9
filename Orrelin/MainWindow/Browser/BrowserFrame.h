#pragma once
// The library area of the wide window: the browser controls at their natural height above the
// results, which get whatever height is left, never less than 1 point.

#include <QWidget>
#include <algorithm>
#include <functional>

namespace qel {

class MainWindowSlot;

struct BrowserFrame {
    static double resultsHeight(double available, double controlsHeight) {
        return std::max(available - controlsHeight, 1.0);
    }
};

class BrowserFrameView : public QWidget {
    Q_OBJECT
public:
    // `measured` receives each new height of the controls (the window's browserControlsHeight).
    BrowserFrameView(QWidget* controls, std::function<void(double)> measured, QWidget* parent = nullptr);

    QWidget* controls() const { return controls_; }
    MainWindowSlot& results() const { return *results_; }
    double controlsHeight() const { return controlsHeight_; }
    // Lays the two out again after the controls changed their rows.
    void relayout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* controls_;
    MainWindowSlot* results_;
    std::function<void(double)> measured_;
    double controlsHeight_ = 0;
};

} // namespace qel
