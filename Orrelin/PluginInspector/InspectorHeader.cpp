#include "Orrelin/PluginInspector/InspectorHeader.h"

#include "Orrelin/PluginInspector/PluginInspector.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Web/ProductPage.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <algorithm>

namespace qel {

namespace {

std::string tr(const char* text) {
    return localized(text).toStdString();
}

bool has(const std::vector<PluginFormat>& formats, PluginFormat format) {
    return std::ranges::find(formats, format) != formats.end();
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::ranges::find(names, name) != names.end();
}

std::optional<std::string> publicAddress(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    if (auto url = ProductPage::publicURL(*text))
        return url->text;
    return std::nullopt;
}

// The abbreviated date without a time, as shown in Switzerland.
std::string abbreviatedDate(const Date& date) {
    const auto moment = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(date.secondsSince1970() * 1000.0),
                                                       QTimeZone::systemTimeZone());
    return QLocale(QStringLiteral("de_CH"))
        .toString(moment.date(), QStringLiteral("d. MMM yyyy"))
        .toStdString();
}

} // namespace

InspectorHeading InspectorHeading::of(Store& store, const Plugin& plugin) {
    InspectorHeading heading;
    heading.name = plugin.name;
    const ManufacturerAliases aliases =
        store.document().library().manufacturerAliases.value_or(ManufacturerAliases{});
    heading.manufacturer = store.queries().manufacturerCatalog().name(plugin.manufacturer, aliases);
    if (const auto rating = store.document().details(plugin.id).rating)
        heading.rating = static_cast<int>(*rating);
    heading.ratingEditable = store.document().maySave();
    return heading;
}

void InspectorHeading::setRating(Store& store, const Plugin& plugin, int n) {
    PluginDetails details = store.document().details(plugin.id);
    if (details.rating && *details.rating == n)
        details.rating.reset();
    else
        details.rating = std::clamp(n, 1, 5);
    store.document().update(plugin.id, details);
}

std::optional<ProToolsSlotMenu> ProToolsSlotMenu::of(Store& store, const Plugin& plugin,
                                                     const std::vector<std::string>& categories) {
    const InsertController& insertion = store.dawInsertion();
    if (insertion.unavailableReason(plugin, categories, DAWTarget::proTools))
        return std::nullopt;
    ProToolsSlotMenu menu;
    menu.enabled = !store.scanBusy() && !insertion.busy();
    const std::string insert = tr("Insert");
    for (const ProToolsInsertSlot slot : proToolsInsertSlot::allCases)
        menu.items.push_back({slot, insert + " " + proToolsInsertSlot::title(slot)});
    return menu;
}

void ProToolsSlotMenu::choose(Store& store, const Plugin& plugin, const std::vector<std::string>& categories,
                              ProToolsInsertSlot slot) {
    store.dawInsertion().insert(plugin, categories, DAWTarget::proTools, slot);
}

PluginManageMenu PluginManageMenu::of(Store& store, const Plugin& plugin,
                                      const std::vector<std::string>& categories) {
    PluginManageMenu menu;
    menu.refreshEnabled = !store.scanBusy() && !store.dawInsertion().busy();
    const std::vector<PluginFormat> formats = plugin.formats();
    const bool capturable = !plugin.isSystemComponent() && !plugin.isShell();
    menu.retakePlugins = capturable && (has(formats, PluginFormat::au) || has(formats, PluginFormat::vst3));
    // An audio effect: whatever is neither an instrument nor a MIDI tool.
    const bool audioEffect = !contains(categories, rawValue(PluginCategory::instrument)) &&
                             !contains(categories, rawValue(PluginCategory::midi));
    menu.retakeAAX = capturable && has(formats, PluginFormat::aax) && audioEffect;
    menu.captureAU = has(formats, PluginFormat::au);
    menu.captureEnabled = !store.captures().capturingPluginID() && !store.captures().auBatchRunning();
    return menu;
}

void PluginManageMenu::hideInLibrary(Store& store, const Plugin& plugin) {
    PluginDetails details = store.document().details(plugin.id);
    details.visibility = LibraryVisibility::hidden;
    store.document().update(plugin.id, details);
}

void PluginManageMenu::reloadMakerImages(Store& store, const Plugin& plugin) {
    store.startLookup({plugin}, true, false, true);
}

InspectorHeader InspectorHeader::of(Store& store, const PluginInspector& inspector) {
    const Plugin& plugin = inspector.plugin();
    const PluginInspectorInputs& inputs = inspector.inputs();
    const PluginDetails& draft = inspector.draft();
    const PluginDetails stored = store.document().details(plugin.id);

    InspectorHeader header;
    header.heading = InspectorHeading::of(store, plugin);
    header.allowsInsertion = !inputs.disabledInstallation && !inputs.hiddenInLibrary;
    header.favorite = stored.favorite;
    header.categories = store.queries().categories(plugin);
    for (const PluginFormat format : plugin.formats())
        header.formats.push_back(rawValue(format));
    header.subtypes = store.queries().subtypes(plugin);

    if (inputs.disabledInstallation) {
        header.management = Management::activate;
        header.placementLabel = "Aktivieren";
    } else if (inputs.hiddenInLibrary) {
        header.management = Management::reveal;
        header.placementLabel = "Deaktivieren";
        header.revealsManufacturer =
            stored.visibility != LibraryVisibility::hidden &&
            store.document().library().visibility(plugin) == LibraryVisibility::hidden;
        header.revealTitle = header.revealsManufacturer ? "Hersteller einblenden" : "Einblenden";
    } else {
        header.management = Management::active;
        header.slotMenu = ProToolsSlotMenu::of(store, plugin, header.categories);
        header.manageMenu = PluginManageMenu::of(store, plugin, header.categories);
    }

    if (auto profile = ProductHints::verifiedFunctionProfile(plugin))
        header.profile = Profile{profile->summary, Link{"Signalweg bei McDSP ansehen", profile->source.text}};

    if (draft.productSummary && !draft.productSummary->empty()) {
        header.description = Description::summary;
        header.summary = *draft.productSummary;
        if (auto source = publicAddress(draft.summarySource))
            header.summaryLink = Link{"Beschreibung vom Hersteller", *source};
    } else if (store.research().overviewPluginIDs().contains(plugin.id)) {
        header.description = Description::loading;
    } else {
        std::optional<std::string> address = publicAddress(store.website(plugin));
        if (!address)
            if (auto homepage = ManufacturerSources::homepage(plugin))
                address = homepage->text;
        if (address) {
            header.description = Description::makerLink;
            header.makerLink = Link{"Beim Hersteller ansehen", *address};
        }
    }

    if (plugin.includedIn) {
        header.priceLine = PriceLine::partOf;
        header.priceText = tr("Teil von") + " " + *plugin.includedIn;
    } else if (draft.freeOffer) {
        header.priceLine = PriceLine::free;
        header.priceText = "Kostenlos";
        if (auto source = publicAddress(draft.freeOffer->source))
            header.priceLink = Link{"Beim Hersteller bestätigt", *source};
    } else if (draft.quote) {
        header.priceLine = PriceLine::quote;
        header.priceText = draft.quote->money.formatted();
        header.priceDetail = tr("Öffentlicher Preis") + " · " + abbreviatedDate(draft.quote->checkedAt);
    } else if (auto collection = draft.manufacturerCollection()) {
        if (auto source = publicAddress(draft.summarySource)) {
            header.priceLine = PriceLine::collection;
            header.priceLink = Link{tr("Teil von") + " " + *collection, *source};
        }
    }
    return header;
}

void InspectorHeader::toggleFavorite(Store& store, const Plugin& plugin) {
    PluginDetails details = store.document().details(plugin.id);
    details.favorite = !details.favorite;
    store.document().update(plugin.id, details);
}

void InspectorHeader::reveal(Store& store, const Plugin& plugin) {
    const PluginDetails stored = store.document().details(plugin.id);
    if (stored.visibility != LibraryVisibility::hidden &&
        store.document().library().visibility(plugin) == LibraryVisibility::hidden)
        store.organisation().setVisibility(LibraryVisibility::active, plugin.manufacturer);
    else
        store.organisation().setVisibility(LibraryVisibility::active, std::vector<Plugin>{plugin});
}

} // namespace qel
