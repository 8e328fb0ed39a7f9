#include "Orrelin/MainWindow/Browser/LibrarySearchBar.h"

#include "Orrelin/MainWindow/Search/FilterBindings.h"
#include "Orrelin/MainWindow/Search/PluginSearchInput.h"
#include "Orrelin/MainWindow/Search/PluginSearchInputField.h"
#include "Orrelin/MainWindow/Search/SearchInputModel.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/StudioSearchField.h"

#include <QHBoxLayout>

namespace qel {

namespace {

PluginSearchInput describe(BrowserContext context, const std::string& place) {
    const auto model =
        SearchInputModel::make(context.state, context.store, place, SearchInputModel::mainPlaceholder);
    Binding<QString> text{[context] { return QString::fromStdString(context.state.search); },
                          [context](const QString& value) {
                              if (QString::fromStdString(context.state.search) == value)
                                  return;
                              filters::writeSearch(context.state, value.toStdString());
                              context.notify();
                          }};
    return PluginSearchInput::browser(
        QString::fromStdString(place), QString::fromUtf8(model.placeholder.c_str()), std::move(text),
        model.focusRequest, [context] { SearchInputModel::focusHandled(context.state, context.store); });
}

} // namespace

LibrarySearchBar::LibrarySearchBar(BrowserContext context, Scheduler& scheduler, std::string place,
                                   QWidget* parent)
    : QWidget(parent), context_(std::move(context)), place_(std::move(place)) {
    input_ = new PluginSearchInputField(describe(context_, place_), scheduler);
    input_->setMinimumWidth(0);
    field_ = new StudioSearchFieldWidget(input_, false, localized(QStringLiteral("Suche leeren")), this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The clear button empties the field without an edit; the window's text must follow.
    connect(input_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (QString::fromStdString(context_.state.search) != text) {
            filters::writeSearch(context_.state, text.toStdString());
            context_.notify();
        }
    });
}

void LibrarySearchBar::refresh() {
    input_->update(describe(context_, place_));
}

} // namespace qel
