#include "Orrelin/MainWindow/Sidebar/SidebarColumn.h"

#include "Orrelin/MainWindow/Window/MainWindowSlot.h"
#include "Orrelin/MainWindow/Window/ToolbarSymbolButton.h"
#include "Orrelin/StyleKit/BrandLogo.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qel {

SidebarColumn::SidebarColumn(const QString& appName, std::function<void()> saveSearch, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 18);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 8, 16, 8);
    header->setSpacing(10);
    logo_ = new BrandLogo(this);
    logo_->setFixedSize(42, 42);
    logo_->setAccessibleName(QString());
    name_ = new QLabel(appName, this);
    QFont headline = Studio::headline();
    headline.setWeight(QFont::DemiBold);
    name_->setFont(headline);
    name_->setTextFormat(Qt::PlainText);
    const QString saveLabel = localized(QStringLiteral("Aktuelle Suche speichern"));
    save_ = new ToolbarSymbolButton("bookmark", saveLabel, saveLabel, {26, 26}, this);
    connect(save_, &QAbstractButton::clicked, this, [saveSearch = std::move(saveSearch)] {
        if (saveSearch)
            saveSearch();
    });
    header->addWidget(logo_);
    header->addWidget(name_);
    header->addStretch(1);
    header->addWidget(save_);
    column->addLayout(header);

    list_ = new MainWindowSlot(QStringLiteral("sidebarList"), this);
    list_->setMinimumHeight(0);
    column->addWidget(list_, 1);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 6, 16, 0);
    footer->setSpacing(5);
    driveSymbol_ = new QLabel(this);
    driveSymbol_->setFixedSize(12, 12);
    footer_ = new QLabel(this);
    footer_->setFont(Studio::caption());
    footer->addWidget(driveSymbol_);
    footer->addWidget(footer_);
    footer->addStretch(1);
    column->addLayout(footer);
    restyle();
}

void SidebarColumn::setFooter(const QString& text) {
    footer_->setText(localized(text));
}

void SidebarColumn::setSaveSearchEnabled(bool enabled) {
    save_->setEnabled(enabled);
}

void SidebarColumn::restyle() {
    const auto scheme = StudioAppearance::scheme(this);
    const QColor muted = Studio::muted.resolve(scheme);
    footer_->setStyleSheet(QStringLiteral("color: %1;").arg(muted.name()));
    name_->setStyleSheet(QStringLiteral("color: %1;").arg(Studio::primaryText.resolve(scheme).name()));
    driveSymbol_->setPixmap(QPixmap::fromImage(
        SymbolIcons::image("internaldrive", 12, muted, QFont::Normal, devicePixelRatioF())));
}

bool SidebarColumn::event(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show)
        restyle();
    return QWidget::event(event);
}

void SidebarColumn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Studio::navigation.resolve(StudioAppearance::scheme(this)));
}

} // namespace qel
