#include "Orrelin/StyleKit/StudioSelect.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/MenuText.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioField.h"
#include "Orrelin/StyleKit/StudioFieldLabel.h"
#include "Orrelin/StyleKit/StudioHoverFeedback.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace qel {

QString StudioSelectModel::displayValue() const {
    if (title_ == makerTitle && selectedText_ != allMakers)
        return selectedText_;
    return localized(selectedText_);
}

QString StudioSelectModel::itemLabel(const QString& optionTitle) const {
    if (title_ == makerTitle && optionTitle != allMakers)
        return optionTitle;
    return localized(optionTitle);
}

std::vector<StudioSelectModel::Item> StudioSelectModel::items() const {
    std::vector<Item> list;
    list.reserve(count());
    for (std::size_t i = 0; i < count(); ++i)
        list.push_back({itemLabel(optionTitle(i)), isSelected(i)});
    return list;
}

void StudioSelectModel::choose(std::size_t index) {
    if (index >= count() || isSelected(index))
        return;
    select(index);
}

QString StudioSelectModel::accessibilityLabel() const {
    return localized(title_);
}

StudioSelectWidget::StudioSelectWidget(std::shared_ptr<StudioSelectModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), label_(new StudioFieldLabel(model_->title(), {}, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    StudioHoverFeedback::attach(this, StudioField::cornerRadius);
    refresh();
}

void StudioSelectWidget::setModel(std::shared_ptr<StudioSelectModel> model) {
    model_ = std::move(model);
    refresh();
}

void StudioSelectWidget::refresh() {
    label_->setValue(model_->displayValue());
    setAccessibleName(model_->accessibilityLabel());
    setAccessibleDescription(model_->accessibilityValue());
}

QMenu* StudioSelectWidget::buildMenu() {
    auto* menu = new QMenu(this);
    // A menu is a window of its own: it takes the scheme of the field it opens from.
    menu->setPalette(StudioAppearance::palette(StudioAppearance::scheme(this)));
    const auto items = model_->items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* action = menu->addAction(menuText(items[i].label));
        action->setCheckable(true);
        action->setChecked(items[i].checked);
        connect(action, &QAction::triggered, this, [this, i, model = model_] {
            model->choose(i);
            if (model == model_)
                refresh();
        });
    }
    return menu;
}

void StudioSelectWidget::popUp() {
    auto* menu = buildMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(QPoint(0, height())));
}

void StudioSelectWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        popUp();
}

void StudioSelectWidget::keyPressEvent(QKeyEvent* event) {
    if (StudioField::opensMenu(*event))
        popUp();
    else
        QWidget::keyPressEvent(event);
}

} // namespace qel
