/*
 * Stands between the value section's blocks and its view model, so that the blocks share one
 * state. It keeps no field values itself: readers return copies taken from the model's draft and
 * state, and setters write the model's state and then call its update(). The model's signals come
 * through it as well, changed passed on as it is and appeared used to refill the input fields. A
 * draft edit is either only handed to the model or handed over and saved.
 */
#include "Orrelin/CatalogueView/CatalogueState.h"

#include "Orrelin/CatalogueView/CatalogueViewModel.h"
#include "PluginCore/Catalogue/ImageAdoption.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace qel {

CatalogueState& CatalogueState::of(CatalogueViewModel& model) {
    // The empty name matches a child of any name, so the type alone decides. The constructor makes
    // the model the parent, which lets the next call find the same object and ends it with the
    // model.
    if (auto* state = model.findChild<CatalogueState*>(QString(), Qt::FindDirectChildrenOnly))
        return *state;
    return *new CatalogueState(model);
}

CatalogueState::CatalogueState(CatalogueViewModel& model) : QObject(&model), model_(model) {
    connect(&model_, &CatalogueViewModel::changed, this, &CatalogueState::changed);
    connect(&model_, &CatalogueViewModel::appeared, this, &CatalogueState::appeared);
}

Store& CatalogueState::store() const {
    return model_.store();
}

const Plugin& CatalogueState::plugin() const {
    return model_.plugin();
}

PluginDetails CatalogueState::draft() const {
    return model_.draft();
}

// Works on a copy, so the model gets the draft only when the edit is complete; setDraft() emits
// changed before persist() saves. `edit` is the parameter here and hides the method of that name.
void CatalogueState::change(const std::function<void(PluginDetails&)>& edit) {
    PluginDetails details = model_.draft();
    edit(details);
    model_.setDraft(std::move(details));
    persist();
}

void CatalogueState::edit(const std::function<void(PluginDetails&)>& change) {
    PluginDetails details = model_.draft();
    change(details);
    model_.setDraft(std::move(details));
}

void CatalogueState::persist() {
    model_.persist();
    model_.update();
}

ComparisonPriceEditor CatalogueState::price() const {
    return ComparisonPriceEditor{model_.state.amount.toStdString(), model_.state.currency.toStdString(),
                                 model_.state.source.toStdString()};
}

void CatalogueState::setAmount(const std::string& text) {
    model_.state.amount = QString::fromStdString(text);
    model_.update();
}

void CatalogueState::setCurrency(const std::string& code) {
    model_.state.currency = QString::fromStdString(code);
    model_.update();
}

void CatalogueState::setSource(const std::string& text) {
    model_.state.source = QString::fromStdString(text);
    model_.update();
}

std::string CatalogueState::imageSource() const {
    return model_.state.imageSource.toStdString();
}

void CatalogueState::setImageSource(const std::string& text) {
    model_.state.imageSource = QString::fromStdString(text);
    model_.update();
}

bool CatalogueState::fetchingImage() const {
    return model_.state.fetchingImage;
}

void CatalogueState::setFetchingImage(bool running) {
    model_.state.fetchingImage = running;
    model_.update();
}

std::optional<std::string> CatalogueState::message() const {
    if (!model_.state.message)
        return std::nullopt;
    return model_.state.message->toStdString();
}

// An empty text still counts as a message; only nullopt clears it.
void CatalogueState::setMessage(std::optional<std::string> text) {
    if (text)
        model_.state.message = QString::fromStdString(*text);
    else
        model_.state.message.reset();
    model_.update();
}

// Writes the fields without update(), because the model's appear() emits changed right after
// appeared. refill() starts from the texts now in the fields, so price() is read first.
void CatalogueState::appeared() {
    const PluginDetails details = model_.draft();
    ComparisonPriceEditor editor = price();
    editor.refill(details);
    model_.state.amount = QString::fromStdString(editor.amount);
    model_.state.currency = QString::fromStdString(editor.currency);
    model_.state.source = QString::fromStdString(editor.source);
    model_.state.imageSource = QString::fromStdString(ImageAdoption::addressField(details));
}

void CatalogueState::open(const std::string& url) const {
    if (openAddress)
        openAddress(url);
    else
        QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

} // namespace qel
