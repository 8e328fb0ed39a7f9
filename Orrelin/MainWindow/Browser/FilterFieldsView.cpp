#include "Orrelin/MainWindow/Browser/FilterFieldsView.h"

#include "Orrelin/StyleKit/MenuText.h"
#include "Orrelin/StyleKit/StudioMenuField.h"
#include "Orrelin/StyleKit/StudioSelect.h"

#include <QGridLayout>
#include <QMenu>

namespace qel {

namespace {

// Every write goes through the window's bindings, which is how the window learns of it.
template <typename Model> std::shared_ptr<StudioSelectModel> erased(std::shared_ptr<Model> model) {
    return model;
}

// A select shows the text it was made with, so every write makes the fields anew.
template <typename T> Binding<T> refreshing(Binding<T> binding, FilterFieldsView* view) {
    return {binding.get, [set = binding.set, view](const T& value) {
                set(value);
                view->refresh();
            }};
}

FilterFieldsBindings refreshing(FilterFieldsBindings bindings, FilterFieldsView* view) {
    bindings.format = refreshing(std::move(bindings.format), view);
    bindings.channels = refreshing(std::move(bindings.channels), view);
    bindings.engine = refreshing(std::move(bindings.engine), view);
    return bindings;
}

} // namespace

FilterFieldsView::FilterFieldsView(FilterFieldsBindings bindings, QWidget* parent)
    : QWidget(parent), fields_(refreshing(std::move(bindings), this)), functionMenu_(new QMenu(this)),
      function_(new StudioMenuField(FunctionFilterField::title, fields_.function().valueText(), functionMenu_,
                                    this)),
      format_(new StudioSelectWidget(erased(fields_.format()), this)),
      channels_(new StudioSelectWidget(erased(fields_.channels()), this)),
      engine_(new StudioSelectWidget(erased(fields_.engine()), this)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(spacing);
    grid->setVerticalSpacing(spacing);
    grid->addWidget(function_, 0, 0);
    grid->addWidget(format_, 0, 1);
    grid->addWidget(channels_, 1, 0);
    grid->addWidget(engine_, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    function_->setToolTip(FunctionFilterField::helpText());
    channels_->setToolTip(FilterFields::channelsHelpText());
    engine_->setToolTip(FilterFields::engineHelpText());

    // The toggles show the state at the moment the menu opens.
    connect(functionMenu_, &QMenu::aboutToShow, this, [this] { fillFunctionMenu(); });
    fillFunctionMenu();
}

void FilterFieldsView::fillFunctionMenu() {
    functionMenu_->clear();
    const auto entries = fields_.function().entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto* action = functionMenu_->addAction(menuText(entries[i].title));
        if (entries[i].checkable) {
            action->setCheckable(true);
            action->setChecked(entries[i].checked);
        }
        connect(action, &QAction::triggered, this, [this, i] {
            fields_.function().activate(i);
            refresh();
        });
        if (i == 0)
            functionMenu_->addSeparator();
    }
}

void FilterFieldsView::refresh() {
    function_->setValue(fields_.function().valueText());
    format_->setModel(erased(fields_.format()));
    channels_->setModel(erased(fields_.channels()));
    engine_->setModel(erased(fields_.engine()));
}

} // namespace qel
