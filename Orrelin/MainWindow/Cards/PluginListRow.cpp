#include "Orrelin/MainWindow/Cards/PluginListRow.h"

#include "Orrelin/Store/Store.h"

#include <algorithm>

namespace qel {

PluginListRow::PluginListRow(Store& store, const PluginListEntry& entry, bool compact)
    : store_(store), entry_(entry), compact_(compact) {}

const std::string& PluginListRow::name() const {
    return isFamily() ? entry_.family->name : entry_.plugin->name;
}

std::vector<Plugin> PluginListRow::plugins() const {
    if (isFamily())
        return entry_.family->members;
    return {*entry_.plugin};
}

QString PluginListRow::formatsText() const {
    if (isFamily())
        return {};
    QString text;
    for (auto format : entry_.plugin->formats()) {
        if (!text.isEmpty())
            text += QStringLiteral(" \u00B7 ");
        text += QString::fromStdString(rawValue(format));
    }
    return text;
}

std::vector<std::string> PluginListRow::categories() const {
    if (isFamily())
        return {};
    return store_.queries().categories(*entry_.plugin);
}

std::string PluginListRow::browsedMaker() const {
    return isFamily() ? entry_.family->manufacturer() : entry_.plugin->manufacturer;
}

std::string PluginListRow::makerName() const {
    const auto& aliases = store_.document().library().manufacturerAliases;
    return store_.queries().manufacturerCatalog().name(browsedMaker(),
                                                       aliases ? *aliases : ManufacturerAliases{});
}

QString PluginListRow::expandAccessibilityLabel() const {
    return QString::fromStdString(name()) +
           (entry_.expanded ? QStringLiteral(" zuklappen") : QStringLiteral(" aufklappen"));
}

QString PluginListRow::familyDetail() const {
    if (!isFamily())
        return {};
    return QString::number(entry_.family->totalCount()) + QStringLiteral(" Varianten \u00B7 ") +
           QString::fromStdString(makerName());
}

std::optional<Plugin> PluginListRow::detailsPlugin() const {
    if (!isFamily())
        return *entry_.plugin;
    if (entry_.family->members.empty())
        return std::nullopt;
    return entry_.family->members.front();
}

std::pair<std::string, std::string> PluginListRow::dragIDs() const {
    if (!isFamily())
        return {entry_.rowID, entry_.rowID};
    const auto& members = entry_.family->members;
    return {entry_.rowID, members.empty() ? entry_.rowID : members.front().id};
}

PluginPrimaryActions PluginListRow::primaryActions() const {
    return PluginPrimaryActions(store_, plugins(), name(), false, true);
}

QString PluginListRow::help() {
    return QStringLiteral("Doppelklick für Details \u00B7 Dreifachklick zum Einfügen");
}

QStringList PluginListRow::accessibilityActions() {
    return {QStringLiteral("Details öffnen"), QStringLiteral("In DAW einfügen")};
}

qreal PluginListRow::categoryColumnWidth(qreal windowWidth, qreal sidebarWidth) {
    return std::clamp<qreal>((windowWidth - sidebarWidth - 450) * 0.5, 112, 240);
}

} // namespace qel
