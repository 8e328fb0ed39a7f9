#include "Orrelin/Support/ClickCounter.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <cmath>

namespace qel {

ClickCounter ClickCounter::desktop() {
    const QStyleHints* hints = QGuiApplication::styleHints();
    return ClickCounter(hints->mouseDoubleClickInterval() / 1000.0, hints->mouseDoubleClickDistance());
}

int ClickCounter::count(const ClickEvent& event) {
    bool continues = false;
    if (last_ && last_->window && event.window == last_->window) {
        const double elapsed = event.time - last_->time;
        const double moved =
            std::abs(event.position.x - last_->position.x) + std::abs(event.position.y - last_->position.y);
        // A clock that went backwards starts a new run.
        continues = elapsed >= 0 && elapsed <= interval_ && moved <= distance_;
    }
    count_ = continues ? count_ + 1 : 1;
    last_ = event;
    return count_;
}

} // namespace qel
