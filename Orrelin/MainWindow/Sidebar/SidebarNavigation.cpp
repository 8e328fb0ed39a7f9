#include "Orrelin/MainWindow/Sidebar/SidebarNavigation.h"

#include "Orrelin/MainWindow/Content/ContentViewState.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Model/PluginDragPayload.h"

#include <algorithm>

namespace qel {

SidebarBindings SidebarBindings::of(ContentViewState& state, Store& store) {
    return {{[&state] { return state.section; }, [&state](const std::string& v) { state.section = v; }},
            {[&store] { return store.requests().workspaceTool(); },
             [&store](const std::optional<WorkspaceTool>& v) { store.requests().setWorkspaceTool(v); }},
            {[&state] { return state.manufacturerSearch; },
             [&state](const std::string& v) { state.manufacturerSearch = v; }}};
}

void SidebarActions::bindStore(Store& store) {
    deleteFolder = [&store](const std::string& id) { store.organisation().deleteFolder(id); };
    saveSearch = [&store](const std::optional<std::string>& id, const std::string& name,
                          const PluginSearchCriteria& criteria) {
        return store.organisation().saveSearch(id, name, criteria);
    };
    deleteSearch = [&store](const std::string& id) { store.organisation().deleteSearch(id); };
    toggleFavoriteManufacturer = [&store](const std::string& maker) {
        store.organisation().toggleFavoriteManufacturer(maker);
    };
}

void SidebarNavigation::setInput(const SidebarInput& input) {
    setInput(input, SidebarContent::rows(input));
}

void SidebarNavigation::setInput(const SidebarInput& input, std::vector<SidebarRow> rows) {
    rows_ = std::move(rows);
    savedSearches_ = input.library && input.library->savedSearches ? *input.library->savedSearches
                                                                   : std::vector<SavedPluginSearch>{};
}

std::optional<std::string> SidebarNavigation::selection() const {
    if (bindings_.workspaceTool.get())
        return std::nullopt;
    return bindings_.section.get();
}

void SidebarNavigation::select(const std::optional<std::string>& key) {
    if (!key)
        return;
    // Closing the tool may rebuild the rows, and `key` may be one of theirs.
    const std::string chosen = *key;
    bindings_.workspaceTool.set(std::nullopt);
    bindings_.section.set(chosen);
}

bool SidebarNavigation::isSelected(const SidebarRow& row) const {
    if (row.kind == SidebarRowKind::toolButton)
        return row.tool && bindings_.workspaceTool.get() == row.tool;
    if (!row.selectable())
        return false;
    const auto current = selection();
    return current && *current == *row.key;
}

std::optional<std::size_t> SidebarNavigation::selectedIndex() const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].selectable() && isSelected(rows_[i]))
            return i;
    return std::nullopt;
}

void SidebarNavigation::activate(std::size_t index) {
    if (index >= rows_.size())
        return;
    // A copy: every write below may rebuild the rows.
    const SidebarRow row = rows_[index];
    switch (row.kind) {
    case SidebarRowKind::item:
        if (!row.key)
            return;
        // "Alle Plugins" clears the search on every click, also when it is already chosen.
        if (*row.key == "all" && actions_.clearSearchForAll)
            actions_.clearSearchForAll();
        select(row.key);
        return;
    case SidebarRowKind::toolButton:
        if (row.tool)
            bindings_.workspaceTool.set(row.tool);
        return;
    case SidebarRowKind::windowButton:
        if (actions_.openLibraryHealth)
            actions_.openLibraryHealth();
        return;
    case SidebarRowKind::newFolderButton:
        if (actions_.openFolderEditor)
            actions_.openFolderEditor(std::nullopt, {}, "");
        return;
    case SidebarRowKind::header:
    case SidebarRowKind::makerFilter:
    case SidebarRowKind::noMakers:
        return;
    }
}

void SidebarNavigation::step(bool forward) {
    const auto current = selectedIndex();
    const auto count = static_cast<std::ptrdiff_t>(rows_.size());
    std::ptrdiff_t i =
        current ? static_cast<std::ptrdiff_t>(*current) + (forward ? 1 : -1) : (forward ? 0 : count - 1);
    for (; i >= 0 && i < count; i += forward ? 1 : -1)
        if (rows_[static_cast<std::size_t>(i)].selectable()) {
            select(rows_[static_cast<std::size_t>(i)].key);
            return;
        }
}

void SidebarNavigation::deleteFolder(const std::string& id) const {
    // The key goes back to "all" before the folder disappears, so no view is left on a missing folder.
    if (bindings_.section.get() == "folder:" + id)
        bindings_.section.set("all");
    if (actions_.deleteFolder)
        actions_.deleteFolder(id);
}

void SidebarNavigation::deleteSearch(const std::string& id) const {
    if (bindings_.section.get() == "saved:" + id)
        bindings_.section.set("all");
    if (actions_.deleteSearch)
        actions_.deleteSearch(id);
}

std::vector<SidebarMenuItem> SidebarNavigation::contextMenu(std::size_t index) const {
    if (index >= rows_.size() || rows_[index].kind != SidebarRowKind::item)
        return {};
    const SidebarRow& row = rows_[index];
    const std::string id = row.subjectID;
    switch (row.subject) {
    case SidebarRowSubject::folder: {
        const std::string name = row.title;
        return {
            {"Umbenennen …", false, false,
             [this, id, name] {
                 if (actions_.openFolderEditor)
                     actions_.openFolderEditor(id, {}, name);
             }},
            {"Ordner löschen", true, false, [this, id] { deleteFolder(id); }},
        };
    }
    case SidebarRowSubject::savedSearch: {
        auto at = std::find_if(savedSearches_.begin(), savedSearches_.end(),
                               [&](const SavedPluginSearch& s) { return s.id == id; });
        if (at == savedSearches_.end())
            return {};
        const SavedPluginSearch search = *at;
        return {
            {"Umbenennen …", false, false,
             [this, search] {
                 if (actions_.editSavedSearch)
                     actions_.editSavedSearch(search);
             }},
            {"Mit aktuellen Filtern aktualisieren", false, false,
             [this, search] {
                 // The store reports refused criteria itself.
                 if (actions_.saveSearch && actions_.currentCriteria)
                     actions_.saveSearch(search.id, search.name, actions_.currentCriteria());
             }},
            {"Suche löschen", true, false, [this, id] { deleteSearch(id); }},
        };
    }
    case SidebarRowSubject::maker:
        return actions_.manufacturerActions ? actions_.manufacturerActions(id)
                                            : std::vector<SidebarMenuItem>{};
    case SidebarRowSubject::none:
        return {};
    }
    return {};
}

bool SidebarNavigation::acceptsDrop(std::size_t index) const {
    if (index >= rows_.size())
        return false;
    const auto& row = rows_[index];
    return row.kind == SidebarRowKind::newFolderButton ||
           (row.kind == SidebarRowKind::item && row.subject == SidebarRowSubject::folder);
}

bool SidebarNavigation::acceptsDrop(std::size_t index, const std::vector<std::string>& texts) const {
    return acceptsDrop(index) && !PluginDragPayload::pluginIDs(texts).empty();
}

bool SidebarNavigation::drop(std::size_t index, const std::vector<std::string>& texts) {
    if (!acceptsDrop(index))
        return false;
    const SidebarRow row = rows_[index];
    if (row.kind == SidebarRowKind::item)
        return actions_.dropOnFolder && actions_.dropOnFolder(row.subjectID, texts);
    auto ids = PluginDragPayload::pluginIDs(texts);
    if (ids.empty())
        return false;
    if (actions_.openFolderEditor)
        actions_.openFolderEditor(std::nullopt, std::move(ids), "");
    return true;
}

std::optional<ManufacturerSidebarRow> SidebarNavigation::manufacturerRow(std::size_t index) const {
    if (index >= rows_.size() || rows_[index].subject != SidebarRowSubject::maker)
        return std::nullopt;
    const auto& row = rows_[index];
    const std::string name = row.subjectID;
    return ManufacturerSidebarRow(name, row.count.value_or(0), row.favorite, [this, name] {
        if (actions_.toggleFavoriteManufacturer)
            actions_.toggleFavoriteManufacturer(name);
    });
}

} // namespace qel
