#include "Orrelin/ConnectionView/LogicGuideTargetCheck.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <thread>

namespace qel {

LogicGuideTargetCheck::LogicGuideTargetCheck(std::function<std::optional<int>()> findLogic,
                                             std::function<std::string(int)> inspect, QWidget* parent)
    : QWidget(parent), findLogic_(std::move(findLogic)), inspect_(std::move(inspect)) {
    setObjectName(QStringLiteral("logicTargetCheck"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    button_ = new QPushButton(QString::fromUtf8(LogicGuideTargetCheckModel::buttonTitle), this);
    column->addWidget(button_, 0, Qt::AlignLeft);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("connectionMessage"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setFont(Studio::font(12));
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->hide();
    column->addWidget(message_);
    connect(button_, &QPushButton::clicked, this, [this] { start(); });
}

void LogicGuideTargetCheck::show(std::string text) {
    model_.message = std::move(text);
    message_->setText(localized(QString::fromStdString(model_.message)));
    message_->setVisible(!model_.message.empty());
}

void LogicGuideTargetCheck::start() {
    const auto pid = findLogic_ ? findLogic_() : std::nullopt;
    if (!pid) {
        show(LogicGuideTargetCheckModel::notRunningText);
        return;
    }
    QPointer<LogicGuideTargetCheck> self(this);
    auto inspect = inspect_;
    const int target = *pid;
    // No busy state: each press runs its own check and writes when it ends.
    std::thread([self, inspect, target] {
        std::string text;
        try {
            text = inspect ? inspect(target) : std::string();
        } catch (const std::exception& error) {
            text = error.what();
        }
        QMetaObject::invokeMethod(
            qApp,
            [self, text] {
                if (self)
                    self->show(text);
            },
            Qt::QueuedConnection);
    }).detach();
}

} // namespace qel
