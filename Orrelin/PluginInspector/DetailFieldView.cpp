#include "Orrelin/PluginInspector/DetailFieldView.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioField.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace qel {

DetailFieldView::DetailFieldView(DetailField field, QWidget* parent)
    : QWidget(parent), field_(std::move(field)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(DetailField::rowSpacing));
    auto* caption = new QLabel(field_.caption(), this);
    QFont font = Studio::caption();
    font.setWeight(QFont::Medium);
    caption->setFont(font);
    caption->setProperty(roleProperty, "muted");
    column->addWidget(caption);
    edit_ = new QLineEdit(this);
    edit_->setFrame(false);
    edit_->setFont(StudioField::font());
    edit_->setPlaceholderText(field_.prompt());
    edit_->setAccessibleName(field_.accessibilityLabel());
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    edit_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    auto* chrome = new QHBoxLayout;
    const int inset = static_cast<int>(DetailField::horizontalInset);
    chrome->setContentsMargins(inset, 0, inset, 0);
    chrome->addWidget(edit_);
    frame_ = new QWidget(this);
    frame_->setFixedHeight(static_cast<int>(DetailField::height));
    frame_->setLayout(chrome);
    frame_->installEventFilter(this);
    column->addWidget(frame_);
    edit_->setText(QString::fromStdString(field_.text()));
    connect(edit_, &QLineEdit::textEdited, this,
            [this](const QString& text) { field_.setText(text.toStdString()); });
}

void DetailFieldView::follow() {
    const QString text = QString::fromStdString(field_.text());
    if (edit_->text() != text)
        edit_->setText(text);
}

bool DetailFieldView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frame_ && event->type() == QEvent::Paint) {
        QPainter painter(frame_);
        painter.setRenderHint(QPainter::Antialiasing);
        StudioField::paintChrome(painter, QRectF(frame_->rect()), StudioAppearance::scheme(this));
    }
    return false;
}

} // namespace qel
