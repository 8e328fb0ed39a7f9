#include "Orrelin/MainWindow/Browser/LibraryTitle.h"

#include "Orrelin/MainWindow/Sidebar/SidebarSelection.h"
#include "Orrelin/StyleKit/Localized.h"
#include "PluginCore/Model/Library.h"

namespace qel {

namespace {

// A name the user chose or a maker: shown as it is.
bool namedByUser(const ContentViewState& state, const Library& library) {
    return sidebar::activeSavedSearch(state, library) || sidebar::activeFolder(state, library) ||
           state.manufacturer != ContentViewState::allManufacturers;
}

} // namespace

std::string LibraryTitle::title(const ContentViewState& state, const Library& library) {
    if (const auto* search = sidebar::activeSavedSearch(state, library))
        return search->name;
    if (const auto* folder = sidebar::activeFolder(state, library))
        return folder->name;
    if (const auto target = sidebar::selectedDAW(state))
        return daw::title(*target);
    if (state.manufacturer != ContentViewState::allManufacturers)
        return state.manufacturer;
    const std::string& scope = sidebar::effectiveScope(state);
    if (scope.starts_with(sidebar::formatPrefix))
        return scope.substr(sidebar::formatPrefix.size());
    if (scope == sidebar::myDAWs)
        return "Meine DAWs";
    if (scope == sidebar::favorites)
        return "Favoriten";
    if (scope == sidebar::missing)
        return "Noch ergänzen";
    if (scope == sidebar::rosetta)
        return "Braucht Rosetta";
    return "Alle Plugins";
}

QString LibraryTitle::displayed(const ContentViewState& state, const Library& library) {
    const QString text = QString::fromStdString(title(state, library));
    return namedByUser(state, library) ? text : localized(text);
}

QString LibraryTitle::heading(const ContentViewState& state, const Library& library) {
    if (title(state, library) == "Alle Plugins")
        return localized(QStringLiteral("Plugins"));
    return displayed(state, library);
}

} // namespace qel
