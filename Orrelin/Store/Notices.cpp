#include "Orrelin/Store/Notices.h"

#include "Orrelin/Support/Scheduler.h"

#include <QPointer>
#include <chrono>
#include <qcoro/qcorotask.h>
#include <utility>

namespace qel {

namespace {

constexpr auto dropNoticeTime = std::chrono::milliseconds(2600);
constexpr auto copiedMarkerTime = std::chrono::seconds(2);

QCoro::Task<> clearCopiedIDLater(QPointer<Notices> notices, Scheduler& scheduler, std::string text) {
    // A wait cut short clears the marker the same way.
    co_await scheduler.sleep(copiedMarkerTime);
    if (notices && notices->copiedID() == text)
        notices->setCopiedID(std::nullopt);
}

} // namespace

void Notices::setStatus(std::string value) {
    status_ = std::move(value);
    emit statusChanged();
}

void Notices::setProblem(std::optional<StoreProblem> value) {
    problem_ = std::move(value);
    emit problemChanged();
}

std::string Notices::problemTitle() const {
    return problem_ ? problem_->title : "Aktion nicht möglich";
}

void Notices::setError(std::optional<std::string> message) {
    if (message)
        setProblem(StoreProblem{"Aktion nicht möglich", std::move(*message)});
    else
        setProblem(std::nullopt);
}

void Notices::setDropNotice(std::optional<std::string> value) {
    dropNotice_ = std::move(value);
    emit dropNoticeChanged();
}

void Notices::setCopiedID(std::optional<std::string> value) {
    copiedID_ = std::move(value);
    emit copiedIDChanged();
}

void Notices::showDropNotice(const std::string& text) {
    setDropNotice(text);
    QPointer<Notices> self(this);
    // A later notice keeps its own time; a wait cut short clears the notice the same way.
    scheduler_.schedule(dropNoticeTime, [self, text](bool) {
        if (self && self->dropNotice_ == text)
            self->setDropNotice(std::nullopt);
    });
}

void Notices::markCopied(const std::string& text) {
    setCopiedID(text);
    clearCopiedIDLater(this, scheduler_, text);
}

} // namespace qel
