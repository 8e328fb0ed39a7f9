#include "Orrelin/InsertFeedback/ProToolsSlotButtons.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace qel {

ProToolsSlotButtons::ProToolsSlotButtons(InsertController::SlotChoice choice, QWidget* parent)
    : QWidget(parent), choice_(std::move(choice)), row_(new QWidget(this)),
      menuButton_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(row_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    auto* label = new QLabel(QStringLiteral("Insert wählen"), row_);
    label->setObjectName(QStringLiteral("slotLabel"));
    label->setFont(Studio::caption());
    layout->addWidget(label, 0, Qt::AlignVCenter);
    auto* menu = new QMenu(menuButton_);
    for (auto slot : choice_.offered) {
        const QString title = QString::fromStdString(proToolsInsertSlot::title(slot));
        auto* button = new QPushButton(title, row_);
        button->setObjectName(QStringLiteral("slot") + title);
        button->setFixedSize(24, 22);
        button->setFont(Studio::font(12, QFont::Bold, true));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(QStringLiteral("Plugin in Insert ") + title + QStringLiteral(" einsetzen"));
        button->setAccessibleName(QStringLiteral("In Insert ") + title + QStringLiteral(" einsetzen"));
        connect(button, &QPushButton::clicked, this, [this, slot] {
            if (choice_.pick)
                choice_.pick(slot);
        });
        layout->addWidget(button, 0, Qt::AlignVCenter);
        QAction* item = menu->addAction(QStringLiteral("Insert ") + title);
        connect(item, &QAction::triggered, this, [this, slot] {
            if (choice_.pick)
                choice_.pick(slot);
        });
    }
    menuButton_->setText(QStringLiteral("Insert wählen"));
    menuButton_->setMenu(menu);
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    row_->adjustSize();
    menuButton_->adjustSize();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    restyle();
    arrange();
}

bool ProToolsSlotButtons::showsRow() const {
    return width() >= row_->sizeHint().width();
}

QSize ProToolsSlotButtons::sizeHint() const {
    return row_->sizeHint().expandedTo(QSize(0, menuButton_->sizeHint().height()));
}

QSize ProToolsSlotButtons::minimumSizeHint() const {
    return menuButton_->sizeHint().expandedTo(QSize(0, row_->sizeHint().height()));
}

void ProToolsSlotButtons::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void ProToolsSlotButtons::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        restyle();
}

void ProToolsSlotButtons::arrange() {
    const bool row = showsRow();
    row_->setVisible(row);
    menuButton_->setVisible(!row);
    const int height = this->height();
    if (row) {
        const QSize hint = row_->sizeHint();
        row_->setGeometry(0, (height - hint.height()) / 2, hint.width(), hint.height());
    } else {
        const QSize hint = menuButton_->sizeHint();
        menuButton_->setGeometry(0, (height - hint.height()) / 2, hint.width(), hint.height());
    }
}

void ProToolsSlotButtons::restyle() {
    const ColorScheme scheme = StudioAppearance::scheme(this);
    const QColor fill = Studio::brandOrange.resolve(scheme, 0.18);
    const QColor ring = Studio::brandOrange.resolve(scheme, 0.70);
    const QColor text = Studio::primaryText.resolve(scheme);
    const QString rgba = QStringLiteral("rgba(%1,%2,%3,%4)");
    auto css = [&rgba](const QColor& c) {
        return rgba.arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
    };
    for (auto* button : row_->findChildren<QPushButton*>())
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 5px;"
                           " color: %3; padding: 0; }")
                .arg(css(fill), css(ring), css(text)));
    if (auto* label = row_->findChild<QLabel*>(QStringLiteral("slotLabel")))
        label->setStyleSheet(QStringLiteral("color: %1;").arg(css(Studio::muted.resolve(scheme))));
}

} // namespace qel
