#include "Orrelin/MainWindow/Cards/CompactDAWInsertAction.h"

#include "Orrelin/MainWindow/Cards/PluginInsertAction.h"
#include "Orrelin/Store/InsertUnavailableSummary.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Studio.h"
#include "PluginCore/Insert/DAWInsertion.h"

#include <QCursor>
#include <QMenu>
#include <algorithm>

namespace qel {

namespace {

InsertController::CategoryLookup lookup(Store& store) {
    return [&store](const Plugin& plugin) { return store.queries().categories(plugin); };
}

} // namespace

CompactDAWInsertAction::CompactDAWInsertAction(Store& store, std::vector<Plugin> plugins, std::string name,
                                               bool showsTitle)
    : store_(store), plugins_(std::move(plugins)), name_(std::move(name)), showsTitle_(showsTitle) {
    auto& controller = store_.dawInsertion();
    targets_ = controller.fittingTargets(plugins_, lookup(store_));
    automatic_ = controller.automaticTarget(targets_);
    if (automatic_)
        automaticPlugin_ = DAWInsertion::automaticPlugin(candidates(*automatic_), *automatic_);
}

std::vector<Plugin> CompactDAWInsertAction::candidates(DAWTarget target) const {
    std::vector<Plugin> fitting;
    const auto& controller = store_.dawInsertion();
    for (const auto& plugin : plugins_)
        if (!controller.unavailableReason(plugin, store_.queries().categories(plugin), target))
            fitting.push_back(plugin);
    return fitting;
}

std::optional<Plugin> CompactDAWInsertAction::automaticPlugin() const {
    return automaticPlugin_;
}

std::vector<CompactDAWInsertAction::Item> CompactDAWInsertAction::menuItems() const {
    std::vector<Item> items;
    if (form() != Form::menu)
        return items;
    const std::vector<DAWTarget> listed = automatic_ ? std::vector<DAWTarget>{*automatic_} : targets_;
    for (auto target : listed) {
        const auto fitting = candidates(target);
        Item item;
        item.title =
            QStringLiteral("In ") + QString::fromStdString(daw::title(target)) + QStringLiteral(" einsetzen");
        if (fitting.size() == 1) {
            item.choose = [store = &store_, plugin = fitting.front(), target] {
                insertInto(*store, plugin, target, std::nullopt);
            };
        } else {
            for (const auto& plugin : fitting) {
                Item choice;
                choice.title = QString::fromStdString(plugin.name);
                choice.choose = [store = &store_, plugin, target] {
                    insertInto(*store, plugin, target, std::nullopt);
                };
                item.submenu.push_back(std::move(choice));
            }
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<CompactDAWInsertAction::Item> CompactDAWInsertAction::channelItems() const {
    std::vector<Item> items;
    if (!showsChannelMenu())
        return items;
    const Plugin plugin = *automaticPlugin_;
    const DAWTarget target = *automatic_;
    items.push_back({QStringLiteral("Automatisch einsetzen"),
                     [store = &store_, plugin, target] { insertInto(*store, plugin, target, std::nullopt); },
                     {},
                     false});
    items.push_back({{}, {}, {}, true});
    for (auto variant : insertVariant::allCases)
        items.push_back(
            {QString::fromStdString(insertVariant::title(variant)),
             [store = &store_, plugin, target, variant] { insertInto(*store, plugin, target, variant); },
             {},
             false});
    if (target == DAWTarget::proTools) {
        items.push_back({{}, {}, {}, true});
        Item slotMenu;
        slotMenu.title = QStringLiteral("Insert wählen");
        for (auto slot : proToolsInsertSlot::allCases)
            slotMenu.submenu.push_back(
                {QStringLiteral("Insert ") + QString::fromStdString(proToolsInsertSlot::title(slot)),
                 [store = &store_, plugin, slot] {
                     if (auto reason = store->insertBlockedReason()) {
                         store->notices().setStatus(*reason);
                         return;
                     }
                     store->dawInsertion().insert(plugin, store->queries().categories(plugin),
                                                  DAWTarget::proTools, std::optional(slot));
                 },
                 {},
                 false});
        items.push_back(std::move(slotMenu));
    }
    return items;
}

bool CompactDAWInsertAction::showsChannelMenu() const {
    return form() == Form::direct && automaticPlugin_ &&
           (*automatic_ == DAWTarget::proTools || *automatic_ == DAWTarget::logic);
}

QString CompactDAWInsertAction::channelAccessibilityLabel() const {
    return QStringLiteral("Kanalformat für ") + QString::fromStdString(name_) + QStringLiteral(" wählen");
}

void CompactDAWInsertAction::insert(const Plugin& plugin, DAWTarget target,
                                    std::optional<DAWInsertVariant> variant) const {
    insertInto(store_, plugin, target, variant);
}

void CompactDAWInsertAction::insertInto(Store& store, const Plugin& plugin, DAWTarget target,
                                        std::optional<DAWInsertVariant> variant) {
    if (auto reason = store.insertBlockedReason()) {
        store.notices().setStatus(*reason);
        return;
    }
    auto& controller = store.dawInsertion();
    const auto categories = store.queries().categories(plugin);
    if (target == DAWTarget::proTools || (daw::isSteinberg(target) && !variant))
        controller.quickInsert(plugin, categories, target, variant, !variant.has_value());
    else
        controller.insert(plugin, categories, target, variant);
}

QMenu* CompactDAWInsertAction::popUpChannelMenu(QWidget* parent, const QPoint& at) const {
    if (!enabled() || !showsChannelMenu())
        return nullptr;
    // The items hold copies of what they insert, so the menu may outlive this control.
    QMenu* choices = menu(channelItems(), parent);
    choices->setAccessibleName(channelAccessibilityLabel());
    choices->setAttribute(Qt::WA_DeleteOnClose);
    choices->popup(at);
    return choices;
}

QMenu* CompactDAWInsertAction::menu(const std::vector<Item>& items, QWidget* parent) {
    auto* menu = new QMenu(parent);
    for (const auto& item : items) {
        if (item.divider) {
            menu->addSeparator();
        } else if (!item.submenu.empty()) {
            QMenu* sub = CompactDAWInsertAction::menu(item.submenu, menu);
            sub->setTitle(item.title);
            menu->addMenu(sub);
        } else {
            QAction* action = menu->addAction(item.title);
            QObject::connect(action, &QAction::triggered, menu, item.choose);
        }
    }
    return menu;
}

CompactDAWInsertAction::Form CompactDAWInsertAction::form() const {
    if (targets_.empty())
        return Form::disabled;
    return automatic_ && automaticPlugin_ ? Form::direct : Form::menu;
}

bool CompactDAWInsertAction::enabled() const {
    return !targets_.empty() && !store_.dawInsertion().progress().busy;
}

QString CompactDAWInsertAction::disabledReason() const {
    return QString::fromStdString(insertUnavailableSummary(store_.dawInsertion(), plugins_, lookup(store_)));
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
               (plugins_.size() >= 2 ? QStringLiteral(" und Variante") : QString()) +
               QStringLiteral(" wählen");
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
    // Several DAWs or plug-ins: the menu picks one; its items outlive this control.
    if (form() == Form::menu) {
        QMenu* choices = menu(menuItems(), nullptr);
        choices->setAttribute(Qt::WA_DeleteOnClose);
        choices->popup(QCursor::pos());
        return;
    }
    insertFromLibrary(store_, plugins_);
}

} // namespace qel
