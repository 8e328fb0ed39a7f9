#include "Orrelin/ConnectionView/BitwigConnectionView.h"

#include "Orrelin/Bridges/Bitwig/BitwigConnection.h"
#include "Orrelin/StyleKit/Studio.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace qel {

void BitwigConnectionModel::installExtension() {
    try {
        if (install)
            install();
        message = installedText;
    } catch (const std::exception& error) {
        message = error.what();
    }
}

void BitwigConnectionModel::check() {
    bool connected = false;
    try {
        connected = isConnected && isConnected();
    } catch (...) {
        connected = false;
    }
    message = connected ? connectedText : notConnectedText;
}

BitwigConnectionView::BitwigConnectionView(BitwigConnection& connection, QWidget* parent)
    : BitwigConnectionView(BitwigConnectionModel{[&connection] { connection.install(); },
                                                 [&connection] { return connection.isConnected(); },
                                                 {}},
                           parent) {}

BitwigConnectionView::BitwigConnectionView(BitwigConnectionModel model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    setObjectName(QStringLiteral("bitwigConnectionView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    buttons_ = new QBoxLayout(QBoxLayout::LeftToRight);
    buttons_->setSpacing(8);
    install_ = new QPushButton(QString::fromUtf8(BitwigConnectionModel::installTitle), this);
    check_ = new QPushButton(QString::fromUtf8(BitwigConnectionModel::checkTitle), this);
    buttons_->addWidget(install_);
    buttons_->addWidget(check_);
    buttons_->addStretch();
    column->addLayout(buttons_);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("connectionMessage"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setFont(Studio::font(12));
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(message_);
    connect(install_, &QPushButton::clicked, this, [this] {
        model_.installExtension();
        refresh();
    });
    connect(check_, &QPushButton::clicked, this, [this] {
        model_.check();
        refresh();
    });
    refresh();
}

bool BitwigConnectionView::buttonsStacked() const {
    return buttons_->direction() == QBoxLayout::TopToBottom;
}

void BitwigConnectionView::resizeEvent(QResizeEvent* event) {
    const int row = install_->sizeHint().width() + check_->sizeHint().width() + buttons_->spacing();
    buttons_->setDirection(row <= event->size().width() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    QWidget::resizeEvent(event);
}

void BitwigConnectionView::refresh() {
    message_->setText(QString::fromStdString(model_.message));
    message_->setVisible(!model_.message.empty());
}

} // namespace qel
