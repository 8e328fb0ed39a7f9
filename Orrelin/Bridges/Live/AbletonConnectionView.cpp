#include "Orrelin/Bridges/Live/AbletonConnectionView.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <exception>

namespace qel {

void AbletonConnectionModel::connectLive() {
    try {
        connection_.install();
    } catch (const std::exception& error) {
        message_ = error.what();
        return;
    }
    message_ = connection_.isConnected() ? connectedText : installedText;
}

void AbletonConnectionModel::checkConnection() {
    message_ = connection_.isConnected() ? connectedText : notAnsweringText;
}

AbletonConnectionView::AbletonConnectionView(AbletonConnection& connection, QWidget* parent)
    : QWidget(parent), model_(connection) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The row may be narrower than the buttons side by side: then they stack.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    buttons_ = new QBoxLayout(QBoxLayout::LeftToRight);
    connect_ = new QPushButton(QString::fromUtf8(AbletonConnectionModel::connectTitle), this);
    check_ = new QPushButton(QString::fromUtf8(AbletonConnectionModel::checkTitle), this);
    buttons_->addWidget(connect_, 0, Qt::AlignVCenter);
    buttons_->addWidget(check_, 0, Qt::AlignVCenter);
    buttons_->addStretch(1);
    column->addLayout(buttons_);
    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont callout = message_->font();
    callout.setPointSizeF(callout.pointSizeF() * 0.92);
    message_->setFont(callout);
    message_->hide();
    column->addWidget(message_, 0, Qt::AlignLeft);
    column->addStretch(1);
    QObject::connect(connect_, &QPushButton::clicked, this, [this] {
        model_.connectLive();
        showMessage(model_.message());
    });
    QObject::connect(check_, &QPushButton::clicked, this, [this] {
        model_.checkConnection();
        showMessage(model_.message());
    });
}

bool AbletonConnectionView::buttonsStacked() const {
    return buttons_->direction() == QBoxLayout::TopToBottom;
}

void AbletonConnectionView::showMessage(const std::string& text) {
    message_->setText(QString::fromStdString(text));
    message_->setVisible(!text.empty());
}

void AbletonConnectionView::arrange(int width) {
    const int row = connect_->sizeHint().width() + buttons_->spacing() + check_->sizeHint().width();
    buttons_->setDirection(row <= width ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    buttons_->setAlignment(connect_, row <= width ? Qt::AlignVCenter : Qt::AlignLeft);
    buttons_->setAlignment(check_, row <= width ? Qt::AlignVCenter : Qt::AlignLeft);
}

void AbletonConnectionView::resizeEvent(QResizeEvent* event) {
    arrange(event->size().width());
    QWidget::resizeEvent(event);
}

} // namespace qel
