#include "Orrelin/PreferencesView/SettingsTabBar.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace qel {

using Model = PreferencesViewModel;

SettingsTabBar::SettingsTabBar(PreferencesViewModel& model, QWidget* parent)
    : QWidget(parent), model_(model), picker_(new QComboBox(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(localized(Model::pickerTitle));
    picker_->setAccessibleName(localized(Model::pickerTitle));
    picker_->setToolTip(localized(Model::pickerTitle));
    for (auto tab : allSettingsTabs)
        picker_->addItem(Model::title(tab), static_cast<int>(tab));
    connect(picker_, &QComboBox::activated, this,
            [this](int index) { choose(static_cast<SettingsTab>(picker_->itemData(index).toInt())); });
    picker_->hide();
    sync();
}

QFont SettingsTabBar::titleFont() {
    return Studio::font(Model::titleSize, QFont::Medium);
}

int SettingsTabBar::labelWidth(SettingsTab tab, bool icons) const {
    const QFontMetrics metrics(titleFont());
    int width = metrics.horizontalAdvance(Model::title(tab));
    if (icons)
        width += symbolSize + Model::labelSpacing;
    return width;
}

int SettingsTabBar::idealRowWidth(bool icons) const {
    std::vector<int> widths;
    for (auto tab : allSettingsTabs)
        widths.push_back(labelWidth(tab, icons));
    return Model::rowWidth(widths);
}

int SettingsTabBar::rowHeight() const {
    const QFontMetrics metrics(titleFont());
    return std::max(metrics.height(), symbolSize) + 2 * Model::buttonVerticalPadding;
}

QSize SettingsTabBar::sizeHint() const {
    return {idealRowWidth(true), rowHeight() + 2 * Model::barVerticalPadding};
}

QSize SettingsTabBar::minimumSizeHint() const {
    return {picker_->minimumSizeHint().width() + 2 * Model::barHorizontalPadding,
            rowHeight() + 2 * Model::barVerticalPadding};
}

void SettingsTabBar::chooseBar() {
    bar_ = Model::tabBar(width(), idealRowWidth(true), idealRowWidth(false));
    const bool picker = bar_ == Model::TabBar::picker;
    picker_->setVisible(picker);
    if (picker) {
        const int height = picker_->sizeHint().height();
        picker_->setGeometry(
            Model::barHorizontalPadding, (this->height() - height) / 2,
            std::min(picker_->sizeHint().width() + 40, width() - 2 * Model::barHorizontalPadding), height);
    }
    update();
}

void SettingsTabBar::sync() {
    const auto scheme = StudioAppearance::scheme(this);
    for (int i = 0; i < picker_->count(); ++i) {
        const auto tab = static_cast<SettingsTab>(picker_->itemData(i).toInt());
        picker_->setItemIcon(i, SymbolIcons::icon(symbol(tab), Studio::primaryText.resolve(scheme)));
    }
    picker_->setCurrentIndex(static_cast<int>(model_.tab()));
    update();
}

void SettingsTabBar::choose(SettingsTab tab) {
    model_.select(tab);
    sync();
    emit selected(tab);
}

std::vector<QRectF> SettingsTabBar::buttonRects() const {
    if (bar_ == Model::TabBar::picker)
        return {};
    const bool icons = bar_ == Model::TabBar::symbolRow;
    const int count = static_cast<int>(allSettingsTabs.size());
    const qreal inner = width() - 2 * Model::barHorizontalPadding - Model::rowSpacing * (count - 1);
    // The buttons share what the row leaves over, each at least as wide as its label.
    const qreal share = inner / count;
    std::vector<QRectF> rects;
    qreal x = Model::barHorizontalPadding;
    const qreal y = Model::barVerticalPadding;
    qreal spare = 0;
    std::vector<qreal> widths;
    for (auto tab : allSettingsTabs)
        widths.push_back(labelWidth(tab, icons) + 2.0 * Model::buttonHorizontalPadding);
    for (qreal w : widths)
        spare += std::max<qreal>(0, share - w);
    qreal needing = 0;
    for (qreal w : widths)
        needing += std::max<qreal>(0, w - share);
    for (qreal w : widths) {
        qreal width = share;
        if (needing > 0 && spare > 0)
            width = w > share ? w : share - (share - w) * std::min<qreal>(1, needing / spare);
        rects.emplace_back(x, y, width, rowHeight());
        x += width + Model::rowSpacing;
    }
    return rects;
}

void SettingsTabBar::paintEvent(QPaintEvent*) {
    const auto scheme = StudioAppearance::scheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Studio::surface.resolve(scheme));
    if (bar_ == Model::TabBar::picker)
        return;
    const auto buttons = model_.tabs(bar_ == Model::TabBar::symbolRow);
    const auto rects = buttonRects();
    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const auto& button = buttons[i];
        const QRectF frame = rects[i];
        if (button.background) {
            QPainterPath path;
            path.addRoundedRect(frame, Model::buttonCornerRadius, Model::buttonCornerRadius);
            painter.fillPath(path, button.background->resolve(scheme));
        }
        const QColor color = button.foreground.resolve(scheme);
        const qreal textWidth = metrics.horizontalAdvance(button.title);
        const qreal labelWidth = textWidth + (button.symbol ? symbolSize + Model::labelSpacing : 0);
        qreal x = frame.center().x() - labelWidth / 2;
        if (button.symbol) {
            SymbolIcons::paint(painter,
                               QRectF(x, frame.center().y() - symbolSize / 2.0, symbolSize, symbolSize),
                               *button.symbol, color, QFont::Medium);
            x += symbolSize + Model::labelSpacing;
        }
        painter.setPen(color);
        painter.drawText(QRectF(x, frame.top(), textWidth + 1, frame.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, button.title);
    }
}

void SettingsTabBar::resizeEvent(QResizeEvent*) {
    chooseBar();
}

void SettingsTabBar::mousePressEvent(QMouseEvent* event) {
    const auto rects = buttonRects();
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains(event->position())) {
            choose(allSettingsTabs[i]);
            return;
        }
    QWidget::mousePressEvent(event);
}

void SettingsTabBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        sync();
    QWidget::changeEvent(event);
}

} // namespace qel
