#include "Orrelin/MainWindow/Browser/FilterMenu.h"

#include "Orrelin/MainWindow/Search/FilterBindings.h"
#include "Orrelin/MainWindow/Search/FilterSummaries.h"
#include "Orrelin/StyleKit/Localized.h"
#include "PluginCore/Classification/PluginChannels.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Model/PluginCategory.h"

#include <array>
#include <utility>

namespace qel {

namespace {

// Shown title and stored value of the grouping choices.
constexpr std::array<std::pair<const char*, const char*>, 4> groupings{{
    {"Plugin-Gruppen", ContentViewSettings::noGrouping},
    {"Nach Hersteller", ContentViewSettings::groupingByMaker},
    {"Nach Kategorie", ContentViewSettings::groupingByCategory},
    {"Einzelne Plugins", ContentViewSettings::singlePlugins},
}};

// The order in which a format filter is offered when no DAW narrows it.
constexpr std::array<PluginFormat, 6> offeredFormats{PluginFormat::au,    PluginFormat::vst,
                                                     PluginFormat::vst3,  PluginFormat::aax,
                                                     PluginFormat::logic, PluginFormat::reaper};

} // namespace

QString FilterMenu::label() const {
    const std::string summary = filters::filterSummary(context_.state);
    const QString filter = localized(QStringLiteral("Filter"));
    return summary.empty() ? filter : filter + QStringLiteral(" · ") + QString::fromStdString(summary);
}

std::vector<std::string> FilterMenu::makerValues() const {
    std::vector<std::string> values{ContentViewState::allManufacturers};
    if (sources_.makers)
        for (auto& name : sources_.makers())
            values.push_back(std::move(name));
    return values;
}

std::vector<std::string> FilterMenu::formatValues() const {
    std::vector<std::string> values{ContentViewState::allFormats};
    const auto compatible = sources_.compatibleFormats ? sources_.compatibleFormats() : std::nullopt;
    if (compatible)
        for (const PluginFormat format : *compatible)
            values.push_back(rawValue(format));
    else
        for (const PluginFormat format : offeredFormats)
            values.push_back(rawValue(format));
    return values;
}

std::vector<FilterMenu::Item> FilterMenu::items() const {
    const ContentViewState& state = context_.state;
    std::vector<Item> items;

    Item makers{Item::Kind::manufacturer, localized(QStringLiteral("Hersteller")), false, {}};
    for (const auto& value : makerValues()) {
        // Maker names are never looked up; only the no-filter choice is a fixed text.
        const QString title =
            value == ContentViewState::allManufacturers ? localized(value) : QString::fromStdString(value);
        makers.choices.push_back({title, true, state.manufacturer == value});
    }
    items.push_back(std::move(makers));

    Item formats{Item::Kind::format, localized(QStringLiteral("Format")), false, {}};
    for (const auto& value : formatValues()) {
        const QString title =
            value == ContentViewState::allFormats ? localized(value) : QString::fromStdString(value);
        formats.choices.push_back({title, true, state.format == value});
    }
    items.push_back(std::move(formats));

    Item channels{Item::Kind::channels, localized(QStringLiteral("Kanäle")), false, {}};
    for (const auto filter : PluginChannels::allFilters)
        channels.choices.push_back(
            {localized(PluginChannels::title(filter)), true, state.channels == filter});
    items.push_back(std::move(channels));

    Item engine{Item::Kind::engine, localized(QStringLiteral("Pro Tools DSP")), false, {}};
    for (const auto filter : ProToolsDSP::allFilters)
        engine.choices.push_back({localized(ProToolsDSP::title(filter)), true, state.engine == filter});
    items.push_back(std::move(engine));

    Item categories{Item::Kind::categories, localized(QStringLiteral("Kategorien")), true, {}};
    categories.choices.push_back({localized(QStringLiteral("Alle Kategorien")), false, false});
    for (const auto& name : ProductHints::categories())
        categories.choices.push_back(
            {localized(QString::fromStdString(category::title(category::resolve(name)))), true,
             state.selectedCategories.contains(name)});
    items.push_back(std::move(categories));

    Item grouping{Item::Kind::grouping, localized(QStringLiteral("Gruppieren")), false, {}};
    const std::string current = context_.settings.grouping();
    for (const auto& [title, value] : groupings)
        grouping.choices.push_back({localized(title), true, current == value});
    items.push_back(std::move(grouping));
    return items;
}

void FilterMenu::choose(std::size_t item, std::size_t choice) {
    ContentViewState& state = context_.state;
    switch (item) {
    case 0: {
        const auto values = makerValues();
        if (choice >= values.size())
            return;
        filters::writeManufacturer(state, values[choice]);
        break;
    }
    case 1: {
        const auto values = formatValues();
        if (choice >= values.size())
            return;
        filters::writeFormat(state, values[choice]);
        break;
    }
    case 2:
        if (choice >= PluginChannels::allFilters.size())
            return;
        filters::writeChannels(state, PluginChannels::allFilters[choice]);
        break;
    case 3:
        if (choice >= ProToolsDSP::allFilters.size())
            return;
        filters::writeEngine(state, ProToolsDSP::allFilters[choice]);
        break;
    case 4: {
        const auto& names = ProductHints::categories();
        if (choice == 0) {
            state.selectedCategories.clear();
            state.makerCategories.clear();
        } else if (choice - 1 < names.size()) {
            filters::toggleCategory(state, names[choice - 1]);
        } else {
            return;
        }
        break;
    }
    case 5:
        if (choice >= groupings.size())
            return;
        context_.settings.setGrouping(groupings[choice].second);
        state.makerCategories.clear();
        break;
    default:
        return;
    }
    context_.notify();
}

} // namespace qel
