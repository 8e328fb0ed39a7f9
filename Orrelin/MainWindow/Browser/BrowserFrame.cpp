#include "Orrelin/MainWindow/Browser/BrowserFrame.h"

#include "Orrelin/MainWindow/Window/MainWindowSlot.h"

#include <QEvent>
#include <cmath>

namespace qel {

BrowserFrameView::BrowserFrameView(QWidget* controls, std::function<void(double)> measured, QWidget* parent)
    : QWidget(parent), controls_(controls),
      results_(new MainWindowSlot(QStringLiteral("browserResults"), this)), measured_(std::move(measured)) {
    controls_->setParent(this);
    controls_->installEventFilter(this);
    relayout();
}

void BrowserFrameView::relayout() {
    // The controls take their natural height whatever the window leaves.
    const int natural = controls_->sizeHint().height();
    if (natural != controlsHeight_) {
        controlsHeight_ = natural;
        if (measured_)
            measured_(controlsHeight_);
    }
    controls_->setGeometry(0, 0, width(), natural);
    const int results = static_cast<int>(std::lround(BrowserFrame::resultsHeight(height(), controlsHeight_)));
    results_->setGeometry(0, natural, width(), results);
}

void BrowserFrameView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

bool BrowserFrameView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == controls_ && event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::eventFilter(watched, event);
}

} // namespace qel
