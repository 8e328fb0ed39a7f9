/*
 * Searches the library's plug-ins for a folder's popover and switches their membership in that
 * folder. The query, the folder's id and the system-component setting are the inputs; rows()
 * computes the hits from the store's current library on each call, and note() uses the same search
 * to choose its hint. toggle() goes through the store's organisation part, so a later rows() call
 * reads membership from the library again and no result list has to be kept up to date here.
 */
#include "Orrelin/MainWindow/Folders/FolderAddPopover.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "PluginCore/Classification/ManufacturerCatalog.h"
#include "PluginCore/Model/Library.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <set>

namespace qel {

namespace {

// Null both when the library has no folder list and when the id is unknown. The result points into
// the list, so it must not be kept across a change to the folders.
const PluginFolder* folderWithID(const Library& library, const std::string& id) {
    if (!library.folders)
        return nullptr;
    auto found = std::find_if(library.folders->begin(), library.folders->end(),
                              [&](const PluginFolder& folder) { return folder.id == id; });
    return found == library.folders->end() ? nullptr : &*found;
}

} // namespace

FolderAddPopover::FolderAddPopover(Store& store, std::string folderID, bool includeSystemComponents)
    : store_(store), folderID_(std::move(folderID)), includeSystemComponents_(includeSystemComponents) {}

QString FolderAddPopover::heading() const {
    const PluginFolder* folder = folderWithID(store_.document().library(), folderID_);
    // The folder can be gone while its popover is still open; the general word then stands in for
    // its name.
    const QString name = folder ? QString::fromStdString(folder->name) : localized(QStringLiteral("Ordner"));
    return localized(QStringLiteral("Plugins in «")) + name + localized(QStringLiteral("» legen"));
}

QString FolderAddPopover::placeholder() {
    return localized(QStringLiteral("Plugin oder Hersteller"));
}

QString FolderAddPopover::clearLabel() {
    return localized(QStringLiteral("Suche leeren"));
}

QString FolderAddPopover::note() const {
    // Tested after normalizing, as in rows(), so a query that normalizes to nothing gets the
    // typing hint and not the message for no hits.
    if (Plugin::normalized(query_.toStdString()).empty())
        return localized(
            QStringLiteral("Tippe einen Namen. Oder zieh Karten direkt auf den Ordner in der Seitenleiste."));
    if (rows().empty())
        return localized(QStringLiteral("Keine Treffer"));
    return {};
}

std::vector<FolderAddPopover::Row> FolderAddPopover::rows() const {
    return rows(store_.document().library(), store_.queries().manufacturerCatalog(), folderID_, query_,
                includeSystemComponents_);
}

std::vector<FolderAddPopover::Row> FolderAddPopover::rows(const Library& library,
                                                          const ManufacturerCatalog& catalog,
                                                          const std::string& folderID, const QString& query,
                                                          bool includeSystemComponents) {
    const std::string needle = Plugin::normalized(query.toStdString());
    if (needle.empty())
        return {};
    // Collected once, so marking the rows below does not search the folder's list for each hit.
    std::set<std::string> members;
    if (const PluginFolder* folder = folderWithID(library, folderID))
        members.insert(folder->pluginIDs.begin(), folder->pluginIDs.end());
    const ManufacturerAliases aliases = library.manufacturerAliases.value_or(ManufacturerAliases{});

    struct Kept {
        const Plugin* plugin;
        std::string maker;
    };
    std::vector<Kept> kept;
    for (const Plugin& plugin : library.plugins) {
        // Plug-ins that are not active are left out whatever the system-component setting says.
        if (library.visibility(plugin) != LibraryVisibility::active)
            continue;
        if (!includeSystemComponents && library.isAutomaticallyHidden(plugin))
            continue;
        // The search runs on the maker's name as the catalog and the user's aliases give it, which
        // is also the name the row shows. The raw manufacturer text is not searched separately.
        std::string maker = catalog.name(plugin.manufacturer, aliases);
        // One match is enough, in the name or in the maker, and it may lie anywhere in the text: a
        // needle "verb" finds a plug-in whose normalized name is "reverb".
        if (Plugin::normalized(plugin.name).find(needle) == std::string::npos &&
            Plugin::normalized(maker).find(needle) == std::string::npos)
            continue;
        // Points into the library instead of copying the plug-in, which holds because the library
        // is not changed during this call.
        kept.push_back({&plugin, std::move(maker)});
    }
    // Stable, so plug-ins whose names compare equal keep their order in the library and do not
    // swap places between calls.
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        return text::finderLess(a.plugin->name, b.plugin->name);
    });
    // Cut after sorting, so the rows kept are the first by name and not the first found in the
    // library.
    if (kept.size() > maximumRows)
        kept.resize(maximumRows);

    std::vector<Row> rows;
    rows.reserve(kept.size());
    for (const Kept& item : kept)
        rows.push_back({item.plugin->id, QString::fromStdString(item.plugin->name),
                        QString::fromStdString(item.maker), members.contains(item.plugin->id)});
    return rows;
}

void FolderAddPopover::toggle(const std::string& pluginID) {
    const PluginFolder* folder = folderWithID(store_.document().library(), folderID_);
    // Membership is read from the library at the time of the click, not from the row that was
    // shown, so two toggles in a row add and then remove once the store has applied the first.
    const bool contained = folder && std::find(folder->pluginIDs.begin(), folder->pluginIDs.end(),
                                               pluginID) != folder->pluginIDs.end();
    if (contained)
        store_.organisation().removeFromFolder(folderID_, {pluginID});
    else
        store_.organisation().addToFolder(folderID_, {pluginID});
}

} // namespace qel
