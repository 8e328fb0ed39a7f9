#include "Orrelin/MainWindow/Cards/ClickCounter.h"

#include <cmath>

namespace qel {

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
