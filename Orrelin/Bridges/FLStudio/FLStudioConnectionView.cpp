#include "Orrelin/Bridges/FLStudio/FLStudioConnectionView.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QResizeEvent>
#include <exception>
#include <thread>

namespace qel {

Uuid FLStudioConnectionModel::beginStart() {
    const Uuid attempt = Uuid::random();
    attempt_ = attempt;
    message_ = startingText;
    return attempt;
}

void FLStudioConnectionModel::finishStart(const Uuid& attempt, const std::optional<std::string>& failure) {
    if (attempt_ != attempt)
        return;
    attempt_.reset();
    if (failure)
        message_ = *failure;
    else
        message_ = connection_.isConnected() ? connectedText : portsReadyText;
}

void FLStudioConnectionModel::checkConnection() {
    message_ = connection_.isConnected() ? connectedText : noFeedbackText;
}

void FLStudioConnectionModel::disconnect() {
    attempt_.reset();
    connection_.disconnect();
    message_ = disconnectedText;
}

FLStudioConnectionView::FLStudioConnectionView(FLStudioConnection& connection, QWidget* parent)
    : QWidget(parent), model_(connection) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->setSizeConstraint(QLayout::SetNoConstraint);
    buttons_ = new QBoxLayout(QBoxLayout::LeftToRight);
    start_ = new QPushButton(QString::fromUtf8(FLStudioConnectionModel::startTitle), this);
    check_ = new QPushButton(QString::fromUtf8(FLStudioConnectionModel::checkTitle), this);
    disconnect_ = new QPushButton(QString::fromUtf8(FLStudioConnectionModel::disconnectTitle), this);
    for (QPushButton* button : {start_, check_, disconnect_})
        buttons_->addWidget(button, 0, Qt::AlignVCenter);
    buttons_->addStretch(1);
    column->addLayout(buttons_);
    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont callout = message_->font();
    callout.setPointSizeF(callout.pointSizeF() * 0.92);
    message_->setFont(callout);
    column->addWidget(message_, 0, Qt::AlignLeft);
    column->addStretch(1);
    QObject::connect(start_, &QPushButton::clicked, this, [this] {
        const Uuid attempt = model_.beginStart();
        refresh();
        QPointer<FLStudioConnectionView> view(this);
        FLStudioConnection* shared = &model_.connection();
        // The start waits on files and the MIDI service; its outcome comes back to the UI thread.
        std::thread([view, shared, attempt] {
            std::optional<std::string> failure;
            try {
                shared->start();
            } catch (const std::exception& error) {
                failure = error.what();
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [view, attempt, failure] {
                    if (!view)
                        return;
                    view->model_.finishStart(attempt, failure);
                    view->refresh();
                },
                Qt::QueuedConnection);
        }).detach();
    });
    QObject::connect(check_, &QPushButton::clicked, this, [this] {
        model_.checkConnection();
        refresh();
    });
    QObject::connect(disconnect_, &QPushButton::clicked, this, [this] {
        model_.disconnect();
        refresh();
    });
    refresh();
}

bool FLStudioConnectionView::buttonsStacked() const {
    return buttons_->direction() == QBoxLayout::TopToBottom;
}

void FLStudioConnectionView::refresh() {
    start_->setEnabled(model_.startEnabled());
    check_->setEnabled(model_.checkEnabled());
    message_->setText(QString::fromStdString(model_.message()));
    message_->setVisible(!model_.message().empty());
}

void FLStudioConnectionView::arrange(int width) {
    const int row = start_->sizeHint().width() + check_->sizeHint().width() +
                    disconnect_->sizeHint().width() + 2 * buttons_->spacing();
    const bool fits = row <= width;
    buttons_->setDirection(fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    for (QPushButton* button : {start_, check_, disconnect_})
        buttons_->setAlignment(button, fits ? Qt::AlignVCenter : Qt::AlignLeft);
}

void FLStudioConnectionView::resizeEvent(QResizeEvent* event) {
    arrange(event->size().width());
    QWidget::resizeEvent(event);
}

} // namespace qel
