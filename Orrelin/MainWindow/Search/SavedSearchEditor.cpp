#include "Orrelin/MainWindow/Search/SavedSearchEditor.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "PluginCore/Model/Library.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>

namespace qel {

SavedSearchEditor::Input SavedSearchEditor::input(const SavedPluginSearch& search, const Library& library) {
    const auto& stored = library.savedSearches;
    const bool exists = stored && std::any_of(stored->begin(), stored->end(),
                                              [&](const SavedPluginSearch& s) { return s.id == search.id; });
    return {exists ? std::optional<std::string>(search.id) : std::nullopt, search.name, search.criteria};
}

SavedSearchEditor::SavedSearchEditor(Store& store, Input input, std::function<void(bool saved)> dismiss)
    : store_(store), input_(std::move(input)), dismiss_(std::move(dismiss)),
      name_(QString::fromStdString(input_.initialName)) {}

QString SavedSearchEditor::title() const {
    return localized(editing() ? QStringLiteral("Gespeicherte Suche bearbeiten")
                               : QStringLiteral("Suche speichern"));
}

QString SavedSearchEditor::placeholder() {
    return localized(QStringLiteral("Name, z. B. EQ + DYN für Pro Tools"));
}

QString SavedSearchEditor::note() {
    return localized(QStringLiteral("Die Treffer passen sich deiner aktuellen Sammlung an. Es werden "
                                    "Suchbedingungen gespeichert, keine feste Plugin-Liste."));
}

QString SavedSearchEditor::summary() const {
    return QString::fromStdString(input_.criteria.summary());
}

void SavedSearchEditor::setName(const QString& name) {
    name_ = name;
    refusal_.reset();
}

bool SavedSearchEditor::canSave() const {
    const std::string typed = name_.toStdString();
    return !text::trimmed(typed).empty() && text::graphemeCount(typed) <= maximumName;
}

bool SavedSearchEditor::submit() {
    // Return in the field comes here without the button's check; the store applies its own rule.
    if (store_.organisation().saveSearch(input_.searchID, name_.toStdString(), input_.criteria)) {
        refusal_.reset();
        if (dismiss_)
            dismiss_(true);
        return true;
    }
    if (const auto& problem = store_.notices().problem())
        refusal_ = Refusal{QString::fromStdString(problem->title), QString::fromStdString(problem->message)};
    else
        refusal_ = Refusal{localized(QStringLiteral("Suche konnte nicht gespeichert werden")), {}};
    return false;
}

void SavedSearchEditor::cancel() {
    if (dismiss_)
        dismiss_(false);
}

} // namespace qel
