/*
 * Shows a captioned value as one clickable field and opens the caller's menu under it on a left
 * click or on a key that StudioField::opensMenu accepts. The label draws caption and value, while
 * this widget takes focus, mouse and keys and carries the accessible texts.
 */
#include "Orrelin/StyleKit/StudioMenuField.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/StudioField.h"
#include "Orrelin/StyleKit/StudioFieldLabel.h"
#include "Orrelin/StyleKit/StudioHoverFeedback.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <utility>

namespace qel {

StudioMenuField::StudioMenuField(QString title, QString value, QMenu* content, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), content_(content),
      label_(new StudioFieldLabel(title_, value, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    // Presses fall through the label to this widget, whose handler opens the menu.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    StudioHoverFeedback::attach(this, StudioField::cornerRadius);
    setAccessibleName(localized(title_));
    setValue(value);
}

void StudioMenuField::setValue(const QString& value) {
    label_->setValue(value);
    setAccessibleDescription(value);
}

// Asks for the menu at the field's lower left corner. content_ turns null if the caller deletes
// the menu, and then nothing opens.
void StudioMenuField::popUp() {
    if (content_)
        content_->popup(mapToGlobal(QPoint(0, height())));
}

void StudioMenuField::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        popUp();
}

void StudioMenuField::keyPressEvent(QKeyEvent* event) {
    if (StudioField::opensMenu(*event))
        popUp();
    else
        QWidget::keyPressEvent(event);
}

} // namespace qel
