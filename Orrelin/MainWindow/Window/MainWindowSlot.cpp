#include "Orrelin/MainWindow/Window/MainWindowSlot.h"

#include "Orrelin/StyleKit/PendingFeatureNote.h"

#include <QVBoxLayout>

namespace qel {

MainWindowSlot::MainWindowSlot(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void MainWindowSlot::setContent(QWidget* content) {
    if (content_ == content)
        return;
    // Out of the slot before it goes: a view that saves as it goes may bring a refresh back here.
    QWidget* previous = content_.data();
    content_ = content;
    showPending();
    if (content) {
        layout()->addWidget(content);
        // A view put into a slot that is already on screen shows at once, not on a later turn.
        content->show();
    }
    delete previous;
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
    if (!text.isEmpty()) {
        pending_ = new PendingFeatureNote(text, this);
        layout()->addWidget(pending_);
    }
    showPending();
}

void MainWindowSlot::showPending() {
    if (pending_)
        pending_->setVisible(!content_);
}

} // namespace qel
