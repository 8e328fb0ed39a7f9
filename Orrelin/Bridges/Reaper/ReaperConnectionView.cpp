#include "Orrelin/Bridges/Reaper/ReaperConnectionView.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QVBoxLayout>
#include <thread>

namespace qel {

ReaperConnectionView::ReaperConnectionView(std::function<void()> connect, QWidget* parent)
    : QWidget(parent), connect_(std::move(connect)), button_(new QPushButton(this)),
      label_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(button_, 0, Qt::AlignLeft);
    layout->addWidget(label_, 0, Qt::AlignLeft);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_->setWordWrap(true);
    QFont callout = label_->font();
    callout.setPointSizeF(callout.pointSizeF() * 0.9);
    label_->setFont(callout);
    QObject::connect(button_, &QPushButton::clicked, this, [this] { start(); });
    refresh();
}

void ReaperConnectionView::start() {
    if (model_.busy)
        return;
    model_.begin();
    refresh();
    QPointer<ReaperConnectionView> self(this);
    auto work = connect_;
    // A running attempt is not cancelled when the pane goes away; its outcome is then dropped.
    std::thread([self, work] {
        std::optional<std::string> error;
        try {
            work();
        } catch (const std::exception& e) {
            error = e.what();
        }
        QMetaObject::invokeMethod(
            qApp,
            [self, error] {
                if (!self)
                    return;
                self->model_.finish(error);
                self->refresh();
            },
            Qt::QueuedConnection);
    }).detach();
}

void ReaperConnectionView::refresh() {
    button_->setText(QString::fromStdString(model_.buttonTitle()));
    button_->setEnabled(model_.buttonEnabled());
    label_->setText(QString::fromStdString(model_.message));
    label_->setVisible(model_.showsMessage());
}

} // namespace qel
