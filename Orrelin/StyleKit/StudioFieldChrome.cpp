#include "Orrelin/StyleKit/StudioFieldChrome.h"

#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioField.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace qel {

StudioFieldChrome::StudioFieldChrome(bool compact, QWidget* parent)
    : QWidget(parent), metrics_(metrics(compact)), row_(new QHBoxLayout(this)) {
    row_->setContentsMargins(metrics_.padding, 0, metrics_.padding, 0);
    row_->setAlignment(Qt::AlignVCenter);
    setMinimumHeight(metrics_.height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

StudioFieldChrome::StudioFieldChrome(QWidget* content, bool compact, QWidget* parent)
    : StudioFieldChrome(compact, parent) {
    row_->addWidget(content, 1, Qt::AlignVCenter);
}

void StudioFieldChrome::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    StudioField::paintChrome(painter, QRectF(rect()), StudioAppearance::scheme(this));
}

StudioTextField::StudioTextField(bool compact, QWidget* parent)
    : StudioFieldChrome(compact, parent), field_(new QLineEdit(this)) {
    field_->setFrame(false);
    field_->setFont(StudioField::font());
    // The chrome draws the background.
    field_->setAttribute(Qt::WA_TranslucentBackground);
    auto palette = field_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(palette);
    field_->setAutoFillBackground(false);
    row()->addWidget(field_, 1, Qt::AlignVCenter);
    setFocusProxy(field_);
}

} // namespace qel
