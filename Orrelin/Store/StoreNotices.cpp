// The main window's short-lived drop notice.

#include "Orrelin/Store/Store.h"

#include <chrono>

namespace qel {

namespace {

constexpr auto dropNoticeTime = std::chrono::milliseconds(2600);

} // namespace

void Store::showDropNotice(const std::string& text) {
    setDropNotice(text);
    QPointer<Store> self(this);
    // A later notice keeps its own time; a wait cut short clears the notice the same way.
    scheduler_.schedule(dropNoticeTime, [self, text](bool) {
        if (self && self->dropNotice_ == text)
            self->setDropNotice(std::nullopt);
    });
}

} // namespace qel
