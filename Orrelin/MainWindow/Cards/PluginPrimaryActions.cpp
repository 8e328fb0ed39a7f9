#include "Orrelin/MainWindow/Cards/PluginPrimaryActions.h"

#include "Orrelin/Store/Store.h"

namespace qel {

PluginPrimaryActions::PluginPrimaryActions(Store& store, std::vector<Plugin> plugins, std::string name,
                                           bool showsTitles, bool allowsInsertion)
    : store_(store), plugins_(std::move(plugins)), name_(std::move(name)), showsTitles_(showsTitles),
      allowsInsertion_(allowsInsertion) {}

std::vector<PluginPrimaryActions::Control> PluginPrimaryActions::controls() const {
    if (allowsInsertion_)
        return {Control::copy, Control::insert, Control::favorite};
    return {Control::copy, Control::favorite};
}

PluginPrimaryActions::CopyLabel PluginPrimaryActions::copyLabel() const {
    const bool copied = store_.notices().copiedID() && *store_.notices().copiedID() == name_;
    if (copied)
        return {"checkmark", QStringLiteral("Kopiert"), showsTitles_};
    return {"doc.on.doc", QStringLiteral("Kopieren"), showsTitles_};
}

QString PluginPrimaryActions::copyAccessibilityLabel() const {
    return QString::fromStdString(name_) + QStringLiteral(" kopieren");
}

void PluginPrimaryActions::copy(Pasteboard& pasteboard) const {
    store_.copyName(name_, pasteboard);
}

std::optional<CompactDAWInsertAction> PluginPrimaryActions::insertAction() const {
    if (!allowsInsertion_)
        return std::nullopt;
    return CompactDAWInsertAction(store_, plugins_, name_, showsTitles_);
}

PluginFavoriteButton PluginPrimaryActions::favoriteButton() const {
    return PluginFavoriteButton(store_, plugins_, name_, true);
}

} // namespace qel
