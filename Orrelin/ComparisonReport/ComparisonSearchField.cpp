#include "Orrelin/ComparisonReport/ComparisonSearchField.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/StudioSearchField.h"

#include <QHBoxLayout>

namespace qel {

ComparisonSearchField::ComparisonSearchField(QWidget* parent) : QWidget(parent) {
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(localized("Ergebnis durchsuchen …"));
    field_->setAccessibleName(localized("Ergebnis durchsuchen"));
    field_->setFrame(false);
    chrome_ = new StudioSearchFieldWidget(field_, false, localized("Suche leeren"), this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chrome_);
    connect(field_, &QLineEdit::textChanged, this, &ComparisonSearchField::textChanged);
}

void ComparisonSearchField::focusSearch() {
    field_->setFocus(Qt::ShortcutFocusReason);
}

} // namespace qel
