#include "Orrelin/CatalogueView/ComparisonPriceBlockView.h"

#include "Orrelin/CatalogueView/CatalogueState.h"
#include "Orrelin/CatalogueView/CatalogueStyle.h"
#include "Orrelin/PluginInspector/DetailFieldView.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/InlineSection.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/StudioField.h"
#include "Orrelin/StyleKit/StudioFieldChrome.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"
#include "Orrelin/StyleKit/StudioSelect.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>

namespace qel {

namespace {

Date wallNow(const Store& store) {
    return Date::fromSecondsSince1970(
        std::chrono::duration<double>(store.clock().wallNow().time_since_epoch()).count());
}

// What the state area shows, so that it is rebuilt only when that changes.
std::string keyOf(const ComparisonPriceState& shown) {
    std::string key = std::to_string(static_cast<int>(shown.kind));
    for (const auto& part : {shown.price, shown.productName, shown.collection, shown.link})
        key += "|" + part.value_or("-");
    if (shown.checkedAt)
        key += "|" + std::to_string(shown.checkedAt->secondsSinceReference);
    return key;
}

QWidget* labelledValue(const char* title, const QString& value, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addWidget(catalogue::label(localized(title), catalogue::callout(), "muted", row, false));
    line->addStretch(1);
    auto* shown = catalogue::label(value, catalogue::callout(QFont::Medium), "primary", row, false);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(shown);
    return row;
}

} // namespace

ComparisonPriceBlockView::ComparisonPriceBlockView(CatalogueState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    stateColumn_ = new QVBoxLayout;
    stateColumn_->setSpacing(8);
    column->addLayout(stateColumn_);
    taxHint_ =
        catalogue::label(localized(ComparisonPriceState::taxHint), catalogue::caption(), "muted", this);
    column->addWidget(taxHint_);

    auto* editor = new QWidget(this);
    auto* fields = new QVBoxLayout(editor);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* amountChrome = new StudioTextField(false, editor);
    amount_ = amountChrome->lineEdit();
    amount_->setPlaceholderText(localized(ComparisonPriceEditor::amountPlaceholder));
    amount_->setFont(StudioField::font());
    amount_->setAccessibleName(localized("Betrag"));
    row->addWidget(amountChrome, 1, Qt::AlignVCenter);
    currency_ = new StudioSelectWidget(currencyModel(), editor);
    currency_->setFixedWidth(150);
    row->addWidget(currency_, 0, Qt::AlignVCenter);
    fields->addLayout(row);
    source_ = new DetailFieldView(
        DetailField(ComparisonPriceEditor::sourceTitle, ComparisonPriceEditor::sourcePlaceholder,
                    Binding<std::string>{[this] { return state_.price().source; },
                                         [this](const std::string& text) { state_.setSource(text); }}),
        editor);
    fields->addWidget(source_);
    message_ = catalogue::label({}, catalogue::caption(), "orange", editor);
    fields->addWidget(message_);
    save_ = new StudioPrimaryButton(localized(ComparisonPriceEditor::saveTitle), editor);
    save_->setAutoDefault(false);
    fields->addWidget(save_, 0, Qt::AlignLeft);
    column->addWidget(new InlineSection(localized(ComparisonPriceEditor::title), editor, this));

    connect(amount_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_.setAmount(text.toStdString()); });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(&state_, &CatalogueState::changed, this, [this] { refresh(); });
    connect(&state_.store(), &Store::changed, this, [this](Store::Property property) {
        if (property == Store::Property::library)
            refresh();
    });
    refresh();
}

QLineEdit* ComparisonPriceBlockView::sourceField() const {
    return source_->edit();
}

void ComparisonPriceBlockView::save() {
    const ComparisonPriceEditor editor = state_.price();
    PluginDetails draft = state_.draft();
    if (!editor.save(draft, state_.plugin().name, wallNow(state_.store())))
        return;
    state_.change([&](PluginDetails& details) { details = draft; });
}

std::shared_ptr<StudioSelectModel> ComparisonPriceBlockView::currencyModel() {
    std::vector<StudioSelectChoice<std::string>> choices;
    for (const char* code : ComparisonPriceEditor::currencies)
        choices.push_back({code, QString::fromLatin1(code)});
    return std::make_shared<StudioSelect<std::string>>(
        localized(ComparisonPriceEditor::currencyTitle),
        Binding<std::string>{[this] { return state_.price().currency; },
                             [this](const std::string& code) { state_.setCurrency(code); }},
        QString::fromStdString(state_.price().currency), std::move(choices));
}

void ComparisonPriceBlockView::refresh() {
    const PluginDetails draft = state_.draft();
    const ComparisonPriceState shown = ComparisonPriceState::of(draft);
    if (const std::string key = keyOf(shown); key != shownKey_) {
        shownKey_ = key;
        rebuildState(shown);
    }
    taxHint_->setVisible(shown.showsTaxHint);

    const ComparisonPriceEditor editor = state_.price();
    if (amount_->text().toStdString() != editor.amount)
        amount_->setText(QString::fromStdString(editor.amount));
    source_->follow();
    if (currency_->model().displayValue() != QString::fromStdString(editor.currency))
        currency_->setModel(currencyModel());
    const auto message = editor.message();
    message_->setVisible(message.has_value());
    message_->setText(message ? localized(*message) : QString());
    const PluginDetails stored = state_.store().document().details(state_.plugin().id);
    save_->setText(localized(editor.buttonTitle(stored)));
    save_->setEnabled(editor.canSave(stored));
    catalogue::applyRoles(this);
}

void ComparisonPriceBlockView::rebuildState(const ComparisonPriceState& shown) {
    catalogue::clear(stateColumn_);
    remove_ = nullptr;
    QWidget* parent = this;
    const auto addLink = [&](const char* title) {
        if (shown.link)
            stateColumn_->addWidget(
                catalogue::link(
                    localized(title), [this, url = *shown.link] { state_.open(url); }, parent),
                0, Qt::AlignLeft);
    };
    const auto addRemove = [&](const char* title, void (*removal)(PluginDetails&)) {
        remove_ = catalogue::button(localized(title), parent);
        remove_->setProperty("destructive", true);
        connect(remove_, &QPushButton::clicked, this, [this, removal] { state_.change(removal); });
        stateColumn_->addWidget(remove_, 0, Qt::AlignLeft);
    };
    switch (shown.kind) {
    case ComparisonPriceState::Kind::freeOffer:
        stateColumn_->addWidget(catalogue::symbolLabel(localized(ComparisonPriceState::freeTitle),
                                                       "checkmark.seal", catalogue::callout(QFont::Medium),
                                                       "accent", parent));
        stateColumn_->addWidget(labelledValue(ComparisonPriceState::checkedTitle,
                                              catalogue::abbreviatedDate(*shown.checkedAt), parent));
        addLink(ComparisonPriceState::freeLinkTitle);
        addRemove(ComparisonPriceState::removeFreeTitle, &ComparisonPriceEditor::removeFreeOffer);
        break;
    case ComparisonPriceState::Kind::quote:
        stateColumn_->addWidget(
            labelledValue(ComparisonPriceState::quoteTitle, QString::fromStdString(*shown.price), parent));
        stateColumn_->addWidget(labelledValue(ComparisonPriceState::checkedTitle,
                                              catalogue::abbreviatedDate(*shown.checkedAt), parent));
        stateColumn_->addWidget(catalogue::label(QString::fromStdString(*shown.productName),
                                                 catalogue::caption(), "muted", parent));
        addLink(ComparisonPriceState::quoteLinkTitle);
        addRemove(ComparisonPriceState::removeQuoteTitle, &ComparisonPriceEditor::removeQuote);
        break;
    case ComparisonPriceState::Kind::collection:
        stateColumn_->addWidget(catalogue::symbolLabel(QString::fromStdString(*shown.collection),
                                                       "square.stack.3d.up",
                                                       catalogue::callout(QFont::Medium), "accent", parent));
        stateColumn_->addWidget(catalogue::label(localized(ComparisonPriceState::collectionText),
                                                 catalogue::callout(), "muted", parent));
        addLink(ComparisonPriceState::collectionLinkTitle);
        break;
    case ComparisonPriceState::Kind::none:
        break;
    }
}

bool ComparisonPriceBlockView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show)
        catalogue::applyRoles(this);
    return handled;
}

} // namespace qel
