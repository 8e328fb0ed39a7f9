#include "Orrelin/MainWindow/Browser/FilterFields.h"

#include "Orrelin/StyleKit/Localized.h"
#include "PluginCore/Classification/PluginChannels.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Model/PluginCategory.h"

#include <QStringList>

namespace qel {

namespace {} // namespace

QString FunctionFilterField::helpText() {
    return localized(QStringLiteral("Mehrere Funktionen auswählen: alle müssen zutreffen (UND)."));
}

QString FunctionFilterField::categorySummary(const std::set<std::string>& categories) {
    QStringList parts;
    for (const auto& name : ProductHints::categories())
        if (categories.contains(name))
            parts << QString::fromStdString(category::abbreviation(category::resolve(name)));
    return parts.join(QStringLiteral(" + "));
}

QString FunctionFilterField::valueText() const {
    const auto selected = bindings_.selectedCategories.get();
    if (selected.empty())
        return localized(QStringLiteral("Alle Funktionen"));
    return categorySummary(selected);
}

std::vector<FunctionFilterField::Entry> FunctionFilterField::entries() const {
    const auto selected = bindings_.selectedCategories.get();
    std::vector<Entry> list{{localized(QStringLiteral("Alle Funktionen")), {}, false, false}};
    for (const auto& name : ProductHints::categories())
        list.push_back({QString::fromStdString(name), name, true, selected.contains(name)});
    return list;
}

void FunctionFilterField::activate(std::size_t index) {
    const auto list = entries();
    if (index >= list.size())
        return;
    if (!list[index].checkable)
        bindings_.selectedCategories.set({});
    else
        bindings_.toggleCategory(list[index].category);
}

std::shared_ptr<StudioSelect<std::string>> FilterFields::format() const {
    std::vector<StudioSelectChoice<std::string>> choices{{allFormats.toStdString(), allFormats}};
    const auto offered = bindings_.compatibleFormats ? bindings_.compatibleFormats() : std::nullopt;
    const std::vector<PluginFormat> formats =
        offered ? *offered : std::vector<PluginFormat>(allPluginFormats.begin(), allPluginFormats.end());
    for (const auto format : formats)
        choices.push_back({rawValue(format), QString::fromStdString(rawValue(format))});
    return std::make_shared<StudioSelect<std::string>>(QStringLiteral("Format"), bindings_.format,
                                                       QString::fromStdString(bindings_.format.get()),
                                                       std::move(choices));
}

std::shared_ptr<StudioSelect<PluginChannels::Filter>> FilterFields::channels() const {
    std::vector<StudioSelectChoice<PluginChannels::Filter>> choices;
    for (const auto filter : PluginChannels::allFilters)
        choices.push_back({filter, QString::fromStdString(PluginChannels::title(filter))});
    const auto current = bindings_.channels.get();
    const QString text = current == PluginChannels::Filter::all
                             ? QString::fromStdString(PluginChannels::title(current))
                             : QString::fromStdString(PluginChannels::shortTitle(current));
    return std::make_shared<StudioSelect<PluginChannels::Filter>>(
        QStringLiteral("Kanäle"), bindings_.channels, text, std::move(choices));
}

std::shared_ptr<StudioSelect<ProToolsDSP::Filter>> FilterFields::engine() const {
    std::vector<StudioSelectChoice<ProToolsDSP::Filter>> choices;
    for (const auto filter : ProToolsDSP::allFilters)
        choices.push_back({filter, QString::fromStdString(ProToolsDSP::title(filter))});
    return std::make_shared<StudioSelect<ProToolsDSP::Filter>>(
        QStringLiteral("DSP"), bindings_.engine,
        QString::fromStdString(ProToolsDSP::title(bindings_.engine.get())), std::move(choices));
}

QString FilterFields::channelsHelpText() {
    return localized(QStringLiteral("Nach Spurbreite filtern: Mono, Stereo oder Mehrkanal wie 5.1 und 7.1"));
}

QString FilterFields::engineHelpText() {
    return localized(QStringLiteral("Pro Tools HDX: nur Plugins mit AAX-DSP-Version zeigen, die auf "
                                    "DSP-Spuren und aufnahmebereiten Spuren laufen"));
}

} // namespace qel
