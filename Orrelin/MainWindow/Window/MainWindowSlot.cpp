#include "Orrelin/MainWindow/Window/MainWindowSlot.h"

#include "Orrelin/StyleKit/PendingFeatureNote.h"

#include <QVBoxLayout>
#include <utility>

namespace qel {

MainWindowSlot::MainWindowSlot(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void MainWindowSlot::setContent(QWidget* content) {
    builder_ = nullptr;
    if (content_ == content)
        return;
    // Out of the slot before it goes: a view that saves as it goes may bring a refresh back here.
    QWidget* previous = content_.data();
    content_ = content;
    showPending();
    if (content) {
        layout()->addWidget(content);
        // A view put into a slot that is already on screen shows at once, not on a later turn.
        // Off screen it shows with the slot: shown now it would be laid out twice.
        if (isVisible() || content->isHidden())
            content->show();
    }
    delete previous;
}

void MainWindowSlot::setContentBuilder(std::function<QWidget*()> build) {
    builder_ = std::move(build);
    if (isVisible())
        this->build();
}

QWidget* MainWindowSlot::content() const {
    // Building is how the view is reached, not a change of what the slot holds.
    if (builder_)
        const_cast<MainWindowSlot*>(this)->build();
    return content_;
}

void MainWindowSlot::build() {
    if (auto make = std::exchange(builder_, nullptr))
        setContent(make());
}

QWidget* MainWindowSlot::takeContent() {
    QWidget* content = content_;
    content_ = nullptr;
    if (content)
        layout()->removeWidget(content);
    showPending();
    return content;
}

void MainWindowSlot::setPendingText(const QString& text) {
    delete pending_;
    pending_ = nullptr;
    pendingText_ = text;
    showPending();
}

QWidget* MainWindowSlot::pendingNote() const {
    if (!pending_ && !pendingText_.isEmpty() && !content_ && !builder_) {
        auto* self = const_cast<MainWindowSlot*>(this);
        self->pending_ = new PendingFeatureNote(pendingText_, self);
        self->layout()->addWidget(pending_);
        self->showPending();
    }
    return pending_;
}

void MainWindowSlot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    build();
    // The line is made when it is first seen; hidden places are not measured for it.
    if (!content_)
        pendingNote();
    showPending();
}

void MainWindowSlot::showPending() {
    if (pending_)
        pending_->setVisible(!content_);
}

} // namespace qel
