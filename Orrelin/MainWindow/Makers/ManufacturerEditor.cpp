/*
 * Keeps the state of a merge of makers: the common name, the filter and the ticked groups. Ticks
 * are stored by display name, apart from the listed rows, so rows() can be built for another
 * filter without losing them. combine() hands ticks and name to the store and dismisses the sheet
 * once the store accepts.
 */
#include "Orrelin/MainWindow/Makers/ManufacturerEditor.h"

#include "Orrelin/Store/Store.h"
#include "PluginCore/Support/Text.h"

namespace qel {

ManufacturerEditor::ManufacturerEditor(Store& store, std::string manufacturer,
                                       std::function<void(bool)> dismiss)
    : store_(store), manufacturer_(std::move(manufacturer)), dismiss_(std::move(dismiss)) {
    // Without aliases an empty set stands in. selected_ then takes the display name, not the raw
    // one, because rows() looks up group.name.
    const auto aliases = store_.document().library().manufacturerAliases.value_or(ManufacturerAliases{});
    name_ = store_.queries().manufacturerCatalog().name(manufacturer_, aliases);
    selected_ = {name_};
}

void ManufacturerEditor::setSelected(const std::string& group, bool on) {
    if (on)
        selected_.insert(group);
    else
        selected_.erase(group);
}

std::vector<ManufacturerEditor::Row> ManufacturerEditor::rows() const {
    std::vector<Row> rows;
    for (const auto& group : store_.queries().manufacturerCatalog().matching(query_)) {
        // The set drops repeats and sorts: plug-ins by "B", "A" and "B" give "A, B", with a count
        // of 3.
        std::set<std::string> raw;
        for (const Plugin* plugin : group.plugins)
            raw.insert(plugin->manufacturer);
        std::string joined;
        for (const auto& name : raw)
            joined += (joined.empty() ? "" : ", ") + name;
        rows.push_back({group.name, std::move(joined), group.plugins.size(), selected_.contains(group.name)});
    }
    return rows;
}

std::string ManufacturerEditor::selectionNote() const {
    return std::to_string(selected_.size()) +
           " Hersteller ausgewählt. Plugins, Käufe und Notizen bleiben erhalten. Eigene Zusammenfassungen "
           "lassen sich per Rechtsklick wieder aufheben.";
}

bool ManufacturerEditor::canCombine() const {
    return !selected_.empty() && !text::trimmed(name_).empty();
}

// Does not ask canCombine() itself; the store's answer decides.
bool ManufacturerEditor::combine() {
    if (!store_.combineManufacturers(selected_, name_))
        return false;
    if (dismiss_)
        dismiss_(true);
    return true;
}

void ManufacturerEditor::cancel() {
    if (dismiss_)
        dismiss_(false);
}

} // namespace qel
