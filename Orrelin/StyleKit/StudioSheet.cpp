#include "Orrelin/StyleKit/StudioSheet.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace qel {

bool StudioSheet::isReturn(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void StudioSheet::setTextColor(QLabel* label, const QColor& color) {
    if (!label)
        return;
    auto palette = label->palette();
    if (palette.color(QPalette::WindowText) == color)
        return;
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QHBoxLayout* StudioSheet::buttonRow(QPushButton* cancel, QPushButton* primary, const QString& primaryTitle) {
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    cancel->setText(QStringLiteral("Abbrechen"));
    primary->setText(primaryTitle);
    for (QPushButton* button : {cancel, primary}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    buttons->addWidget(cancel, 0, Qt::AlignVCenter);
    buttons->addStretch(1);
    buttons->addWidget(primary, 0, Qt::AlignVCenter);
    return buttons;
}

void StudioSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Studio::canvas.resolve(StudioAppearance::scheme(this)));
}

bool StudioSheet::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show ||
        event->type() == QEvent::DynamicPropertyChange)
        restyle();
    return handled;
}

void StudioSheet::setReturnField(QLineEdit* field) {
    returnField_ = field;
    field->installEventFilter(this);
}

bool StudioSheet::eventFilter(QObject* watched, QEvent* event) {
    if (returnField_ && watched == returnField_ && event->type() == QEvent::KeyPress &&
        isReturn(*static_cast<QKeyEvent*>(event))) {
        returnPressed(true);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void StudioSheet::keyPressEvent(QKeyEvent* event) {
    if (isReturn(*event)) {
        returnPressed(false);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        escapePressed();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void StudioSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (returnField_)
        returnField_->setFocus(Qt::OtherFocusReason);
}

} // namespace qel
