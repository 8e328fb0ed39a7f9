#include "Orrelin/PurchasesView/PurchaseEditor.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "PluginCore/Model/Money.h"
#include "PluginCore/Model/PurchaseEditorRules.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace qel {

PurchaseEditor::PurchaseEditor(Store& store, std::optional<std::string> initialProduct,
                               std::optional<Purchase> existing, Date now, std::function<void(bool)> dismiss)
    : store_(store), existing_(std::move(existing)), dismiss_(std::move(dismiss)),
      title_(existing_ ? existing_->title : std::string()),
      amount_(existing_ ? existing_->money.amount.text() : std::string()),
      currency_(existing_ ? existing_->money.currency : std::string("CHF")),
      date_(existing_ ? existing_->date : now),
      selected_(PurchaseEditorRules::selection(existing_, initialProduct)),
      selectedOnly_(existing_.has_value() || initialProduct.has_value()) {}

QString PurchaseEditor::heading() const {
    return localized(existing_ ? "Kauf bearbeiten" : "Kauf erfassen");
}

void PurchaseEditor::setTicked(const std::string& pluginID, bool ticked) {
    if (ticked)
        selected_.insert(pluginID);
    else
        selected_.erase(pluginID);
    if (selected_.empty())
        selectedOnly_ = false;
}

void PurchaseEditor::setSelectedOnly(bool on) {
    if (on && selected_.empty())
        return;
    selectedOnly_ = on;
}

QString PurchaseEditor::selectedOnlyLabel() const {
    return localized("Nur Auswahl") + QStringLiteral(" (%1)").arg(selected_.size());
}

std::vector<PurchaseEditor::Row> PurchaseEditor::rows() const {
    std::vector<Row> out;
    for (const Plugin& plugin : store_.document().library().plugins) {
        const bool ticked = selected_.contains(plugin.id);
        if (selectedOnly_ && !ticked)
            continue;
        const QString name = QString::fromStdString(plugin.name);
        const QString maker = QString::fromStdString(plugin.manufacturer);
        if (!search_.isEmpty() && !name.contains(search_, Qt::CaseInsensitive) &&
            !maker.contains(search_, Qt::CaseInsensitive))
            continue;
        out.push_back({plugin.id, name + QStringLiteral(" · ") + maker, ticked});
    }
    return out;
}

QString PurchaseEditor::emptyListText() const {
    return localized(selectedOnly_ ? "Keine Treffer in der Auswahl. Deaktiviere «Nur Auswahl»."
                                   : "Keine passenden Plugins.");
}

int PurchaseEditor::earlierAssignments() const {
    std::unordered_set<std::string> known;
    for (const Plugin& plugin : store_.document().library().plugins)
        known.insert(plugin.id);
    return static_cast<int>(std::count_if(selected_.begin(), selected_.end(),
                                          [&](const std::string& id) { return !known.contains(id); }));
}

std::optional<QString> PurchaseEditor::earlierAssignmentsCaption() const {
    const int count = earlierAssignments();
    if (count <= 0)
        return std::nullopt;
    return QString::number(count) + localized(" frühere, nicht installierte Zuordnungen bleiben erhalten.");
}

std::optional<std::string> PurchaseEditor::validation() const {
    return PurchaseEditorRules::validation(title_, amount_, currency_, selected_);
}

std::optional<PurchaseEditor::Message> PurchaseEditor::message() const {
    if (saveError_)
        return Message{*saveError_, true};
    if (auto text = validation())
        return Message{localized(*text), false};
    return std::nullopt;
}

bool PurchaseEditor::save() {
    if (validation())
        return false;
    auto money = Money::parse(amount_, currency_);
    if (!money)
        return false;
    // Only blanks and tabs go; a line break the user typed stays.
    Purchase receipt(text::trimmedBlanks(title_), std::move(*money), date_,
                     std::vector<std::string>(selected_.begin(), selected_.end()));
    if (existing_)
        receipt.id = existing_->id;
    if (store_.addPurchase(receipt)) {
        if (dismiss_)
            dismiss_(true);
        return true;
    }
    const auto& problem = store_.notices().problem();
    saveError_ = problem ? localized(problem->message) : localized("Kauf konnte nicht gespeichert werden.");
    return false;
}

void PurchaseEditor::cancel() {
    if (dismiss_)
        dismiss_(false);
}

} // namespace qel
