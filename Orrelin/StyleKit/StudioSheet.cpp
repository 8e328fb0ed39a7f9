#include "Orrelin/StyleKit/StudioSheet.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioField.h"
#include "Orrelin/StyleKit/StudioFieldChrome.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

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

QLabel* StudioSheet::wrappedLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

QVBoxLayout* StudioSheet::nameColumn(NameLayout layout, QLabel* title, const QString& titleText,
                                     StudioTextField* field, const QString& placeholder, const QString& name,
                                     std::function<void(const QString&)> edited) {
    setModal(true);
    setFixedWidth(layout.width);
    setWindowTitle(titleText);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(layout.padding, layout.padding, layout.padding, layout.padding);
    column->setSpacing(layout.spacing);
    column->setSizeConstraint(QLayout::SetFixedSize);

    title->setText(titleText);
    title->setFont(Studio::font(17, QFont::DemiBold));
    column->addWidget(title);

    auto* line = field->lineEdit();
    line->setPlaceholderText(placeholder);
    line->setFont(StudioField::font());
    line->setText(name);
    setReturnField(line);
    connect(line, &QLineEdit::textChanged, this, std::move(edited));
    field->setFixedWidth(layout.width - 2 * layout.padding);
    column->addWidget(field);
    return column;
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
