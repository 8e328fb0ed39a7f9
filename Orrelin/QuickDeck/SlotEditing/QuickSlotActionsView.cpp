#include "Orrelin/QuickDeck/SlotEditing/QuickSlotActionsView.h"

#include "Orrelin/QuickDeck/QuickDeck.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotEditing.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace qel {

QuickSlotActionsView::QuickSlotActionsView(QuickSlotEditing& editing, QuickDeck& deck, int slot,
                                           QWidget* parent)
    : QWidget(parent), editing_(editing), deck_(deck), slot_(slot) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    column->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    deckObserver_ = deck_.observe([this] { refresh(); });
    refresh();
}

QuickSlotActionsView::~QuickSlotActionsView() {
    deck_.unobserve(deckObserver_);
}

void QuickSlotActionsView::refresh() {
    using Kind = QuickSlotEditing::SlotAction::Kind;
    auto* column = static_cast<QVBoxLayout*>(layout());
    // An entry may be the one being clicked: it goes once its click is over.
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    for (const auto& action : editing_.slotActions(slot_)) {
        const QString title = QString::fromStdString(action.title);
        const int slot = slot_;
        const Kind kind = action.kind;
        QuickSlotEditing* editing = &editing_;
        if (action.toggle) {
            auto* toggle = new QCheckBox(title, this);
            toggle->setChecked(action.on);
            toggle->setFont(Studio::font(12));
            connect(toggle, &QCheckBox::toggled, this,
                    [editing, slot, kind](bool on) { editing->perform(slot, kind, on); });
            column->addWidget(toggle);
            continue;
        }
        auto* button = new QPushButton(title, this);
        button->setFlat(true);
        button->setFont(Studio::font(12));
        connect(button, &QPushButton::clicked, this, [editing, slot, kind] { editing->perform(slot, kind); });
        column->addWidget(button);
    }
    retint();
    adjustSize();
}

void QuickSlotActionsView::retint() {
    const QColor ink = Studio::primaryText.resolve(StudioAppearance::scheme(this));
    const QString sheet =
        QStringLiteral(
            "QPushButton{text-align:left;padding:2px 4px;border:none;background:transparent;color:%1;}")
            .arg(ink.name(QColor::HexArgb));
    for (auto* button : findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        button->setStyleSheet(sheet);
    for (auto* toggle : findChildren<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly)) {
        QPalette palette = toggle->palette();
        palette.setColor(QPalette::WindowText, ink);
        toggle->setPalette(palette);
    }
}

void QuickSlotActionsView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange)
        retint();
}

void QuickSlotActionsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    retint();
}

void QuickSlotActionsView::fillMenu(QMenu& menu, QuickSlotEditing& editing, int slot) {
    QuickSlotEditing* model = &editing;
    for (const auto& action : editing.slotActions(slot)) {
        QAction* item = menu.addAction(QString::fromStdString(action.title));
        const auto kind = action.kind;
        if (action.toggle) {
            item->setCheckable(true);
            item->setChecked(action.on);
            QObject::connect(item, &QAction::toggled, &menu,
                             [model, slot, kind](bool on) { model->perform(slot, kind, on); });
        } else {
            QObject::connect(item, &QAction::triggered, &menu,
                             [model, slot, kind] { model->perform(slot, kind); });
        }
    }
}

} // namespace qel
