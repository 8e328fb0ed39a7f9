#include "Orrelin/StyleKit/StudioEmptyState.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace qel {

StudioEmptyState::StudioEmptyState(const QString& title, std::string symbol, const QString& description,
                                   QWidget* parent)
    : QWidget(parent), icon_(new QLabel(this)), title_(new QLabel(this)), description_(new QLabel(this)) {
    setObjectName(QStringLiteral("empty-state"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addStretch();
    icon_->setAlignment(Qt::AlignCenter);
    title_->setAlignment(Qt::AlignCenter);
    title_->setFont(Studio::font(17, QFont::DemiBold));
    title_->setWordWrap(true);
    description_->setAlignment(Qt::AlignCenter);
    description_->setFont(Studio::font(13));
    description_->setWordWrap(true);
    column->addWidget(icon_);
    column->addWidget(title_);
    column->addWidget(description_);
    column->addStretch();
    setTexts(title, std::move(symbol), description);
}

void StudioEmptyState::setTexts(const QString& title, std::string symbol, const QString& description) {
    symbol_ = std::move(symbol);
    title_->setText(localized(title));
    description_->setText(localized(description));
    description_->setVisible(!description.isEmpty());
    restyle();
}

QString StudioEmptyState::title() const {
    return title_->text();
}

QString StudioEmptyState::description() const {
    return description_->text();
}

void StudioEmptyState::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

void StudioEmptyState::restyle() {
    const auto scheme = StudioAppearance::scheme(this);
    const QColor muted = Studio::muted.resolve(scheme);
    icon_->setPixmap(
        QPixmap::fromImage(SymbolIcons::image(symbol_, 40, muted, QFont::Normal, devicePixelRatioF())));
    for (QLabel* label : {title_, description_}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, label == title_ ? Studio::primaryText.resolve(scheme) : muted);
        label->setPalette(palette);
    }
}

} // namespace qel
