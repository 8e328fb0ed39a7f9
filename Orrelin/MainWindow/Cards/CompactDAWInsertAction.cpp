#include "Orrelin/MainWindow/Cards/CompactDAWInsertAction.h"

#include "Orrelin/MainWindow/Cards/PluginInsertAction.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Studio.h"

#include <algorithm>

namespace qel {

namespace {

InsertController::CategoryLookup lookup(Store& store) {
    return [&store](const Plugin& plugin) { return store.categories(plugin); };
}

} // namespace

CompactDAWInsertAction::CompactDAWInsertAction(Store& store, std::vector<Plugin> plugins, std::string name,
                                               bool showsTitle)
    : store_(store), plugins_(std::move(plugins)), name_(std::move(name)), showsTitle_(showsTitle) {
    auto& controller = store_.dawInsertion();
    targets_ = controller.fittingTargets(plugins_, lookup(store_));
    automatic_ = controller.automaticTarget(targets_);
}

CompactDAWInsertAction::Form CompactDAWInsertAction::form() const {
    if (targets_.empty())
        return Form::disabled;
    return automatic_ ? Form::direct : Form::menu;
}

bool CompactDAWInsertAction::enabled() const {
    return !targets_.empty() && !store_.dawInsertion().progress().busy;
}

QString CompactDAWInsertAction::disabledReason() const {
    const auto& controller = store_.dawInsertion();
    std::vector<std::string> reasons;
    for (auto target : allDAWTargets) {
        auto supporting = std::find_if(plugins_.begin(), plugins_.end(),
                                       [&](const Plugin& plugin) { return controller.supports(plugin, target); });
        if (supporting == plugins_.end())
            continue;
        auto reason = controller.unavailableReason(*supporting, store_.categories(*supporting), target);
        if (reason && std::find(reasons.begin(), reasons.end(), *reason) == reasons.end())
            reasons.push_back(*reason);
    }
    if (reasons.empty())
        return QStringLiteral("Für dieses Plugin wurde kein kompatibles Format gefunden.");
    QString joined;
    for (const auto& reason : reasons) {
        if (!joined.isEmpty())
            joined += QStringLiteral(" \u00B7 ");
        joined += QString::fromStdString(reason);
    }
    return joined;
}

QString CompactDAWInsertAction::help() const {
    const QString name = QString::fromStdString(name_);
    switch (form()) {
    case Form::direct:
        return name + QStringLiteral(" in ") + QString::fromStdString(daw::title(*automatic_)) +
               QStringLiteral(" einsetzen. ") + QString::fromStdString(daw::insertPlacementHint(*automatic_));
    case Form::menu:
        if (automatic_)
            return name + QStringLiteral(" in ") + QString::fromStdString(daw::title(*automatic_)) +
                   QStringLiteral(" einsetzen \u00B7 Variante wählen");
        return name + QStringLiteral(" einsetzen \u00B7 DAW") +
               (plugins_.size() >= 2 ? QStringLiteral(" und Variante") : QString()) + QStringLiteral(" wählen");
    case Form::disabled:
        break;
    }
    return disabledReason();
}

QString CompactDAWInsertAction::accessibilityLabel() const {
    return QString::fromStdString(name_) + QStringLiteral(" in DAW einsetzen");
}

AdaptiveColor CompactDAWInsertAction::color() const {
    return targets_.empty() ? Studio::muted : Studio::accent;
}

QString CompactDAWInsertAction::title() const {
    return QStringLiteral("Einsetzen");
}

void CompactDAWInsertAction::press() const {
    if (!enabled())
        return;
    insertFromLibrary(store_, plugins_);
}

} // namespace qel
