#include "Orrelin/CleanupView/CleanupViewModel.h"

#include "Orrelin/Store/LibraryDocument.h"
#include "Orrelin/Store/Organisation.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>

namespace qel {

std::vector<std::string> CleanupViewModel::makers() const {
    std::vector<std::string> keys;
    const auto& table = store_.document().library().manufacturerVisibility;
    if (!table)
        return keys;
    // The map's order is the byte order of UTF-8, which is the code point order.
    for (const auto& [key, visibility] : *table)
        if (visibility == LibraryVisibility::archived)
            keys.push_back(key);
    return keys;
}

std::vector<Plugin> CleanupViewModel::products() const {
    const Library& library = store_.document().library();
    std::vector<Plugin> archived;
    for (const Plugin& plugin : library.plugins) {
        const auto details = library.details.find(plugin.id);
        if (details != library.details.end() && details->second.visibility == LibraryVisibility::archived)
            archived.push_back(plugin);
    }
    std::stable_sort(archived.begin(), archived.end(),
                     [](const Plugin& a, const Plugin& b) { return text::finderLess(a.name, b.name); });
    return archived;
}

QString CleanupViewModel::makerName(const std::string& key) const {
    return QString::fromStdString(store_.cleanupManufacturerName(key));
}

QString CleanupViewModel::productLine(const Plugin& plugin) {
    return QString::fromStdString(plugin.manufacturer) + QString::fromUtf8(" · Archiviert");
}

bool CleanupViewModel::makerHint(const Plugin& plugin) const {
    return store_.document().library().makerVisibility(plugin) != LibraryVisibility::active;
}

bool CleanupViewModel::canReview() const {
    return !store_.scanBusy();
}

void CleanupViewModel::revealPlugin(const Plugin& plugin) {
    PluginDetails details = store_.document().details(plugin.id);
    details.visibility = LibraryVisibility::active;
    store_.document().update(plugin.id, details);
}

void CleanupViewModel::revealMaker(const std::string& key) {
    store_.organisation().setVisibility(LibraryVisibility::active, key);
}

QString CleanupViewModel::reviewTitle() {
    return QString::fromUtf8("Nicht benötigte Plugin-Dateien prüfen …");
}

QString CleanupViewModel::explanation() {
    return QString::fromUtf8("Archivierte Plugins zählen nicht zum öffentlichen Wert der aktiven Sammlung. "
                             "Deine Käufe und Notizen bleiben erhalten.");
}

QString CleanupViewModel::emptyTitle() {
    return QString::fromUtf8("Keine archivierten Plugins");
}

QString CleanupViewModel::emptyDescription() {
    return QString::fromUtf8("Rechtsklick auf einen Hersteller oder ein Plugin → Archivieren.");
}

QString CleanupViewModel::makersHeader() {
    return QString::fromUtf8("Hersteller · gilt auch für neu gescannte Plugins dieses Herstellers");
}

QString CleanupViewModel::productsHeader() {
    return QString::fromUtf8("Einzelne Plugins");
}

QString CleanupViewModel::hintText() {
    return QString::fromUtf8("Auch den Hersteller wieder einblenden, damit dieses Plugin sichtbar wird.");
}

} // namespace qel
