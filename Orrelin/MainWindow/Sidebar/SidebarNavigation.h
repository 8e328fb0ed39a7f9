#pragma once
// The logic of the library sidebar: its rows, which row shows as selected, what choosing a row,
// pressing a button, a context-menu entry, a star or a drop does. The selection key and the open
// workspace tool live with the main window and the store; the sidebar reads and writes them through
// bindings and leaves everything that follows from a new key to the window.

#include "Orrelin/MainWindow/Sidebar/ManufacturerSidebarRow.h"
#include "Orrelin/MainWindow/Sidebar/SidebarContent.h"
#include "Orrelin/MainWindow/Sidebar/SidebarRow.h"
#include "Orrelin/StyleKit/Binding.h"
#include "PluginCore/Model/PluginSearchCriteria.h"
#include "PluginCore/Model/SavedPluginSearch.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class Store;

// One entry of a row's context menu.
struct SidebarMenuItem {
    std::string title;
    bool destructive = false;
    bool separator = false;
    std::function<void()> run;
};

struct ContentViewState;

struct SidebarBindings {
    Binding<std::string> section;
    Binding<std::optional<WorkspaceTool>> workspaceTool;
    // The maker filter field's text.
    Binding<std::string> manufacturerSearch;

    // The window's key and maker filter, the store's open tool.
    static SidebarBindings of(ContentViewState& state, Store& store);
};

// What the sidebar asks of the window and the store. An unset action does nothing.
struct SidebarActions {
    // Every click on "Alle Plugins": empties the search and every filter.
    std::function<void()> clearSearchForAll;
    // Opens the window "library-health".
    std::function<void()> openLibraryHealth;
    // Presents the folder editor: no id creates a folder (with these plug-ins), an id renames it;
    // the name is what the editor starts with.
    std::function<void(std::optional<std::string> folderID, std::vector<std::string> pluginIDs,
                       std::string name)>
        openFolderEditor;
    // Presents the saved-search editor for this search.
    std::function<void(const SavedPluginSearch&)> editSavedSearch;
    // The window's criteria from its current search text, scope and filters.
    std::function<PluginSearchCriteria()> currentCriteria;
    // Dragged texts dropped on a folder row; true when taken.
    std::function<bool(const std::string& folderID, const std::vector<std::string>& texts)> dropOnFolder;
    // The maker cleanup entries for one maker.
    std::function<std::vector<SidebarMenuItem>(const std::string& maker)> manufacturerActions;

    std::function<void(const std::string& folderID)> deleteFolder;
    std::function<bool(const std::optional<std::string>& id, const std::string& name,
                       const PluginSearchCriteria& criteria)>
        saveSearch;
    std::function<void(const std::string& searchID)> deleteSearch;
    std::function<void(const std::string& maker)> toggleFavoriteManufacturer;

    // The store operations above, bound to the store.
    void bindStore(Store& store);
};

class SidebarNavigation {
public:
    SidebarNavigation(SidebarBindings bindings, SidebarActions actions)
        : bindings_(std::move(bindings)), actions_(std::move(actions)) {}

    // Rebuilds the rows; called whenever the library, the DAWs, the tool or the window's state changed.
    void setInput(const SidebarInput& input);
    // The same with the rows already built from that input.
    void setInput(const SidebarInput& input, std::vector<SidebarRow> rows);
    const std::vector<SidebarRow>& rows() const { return rows_; }

    // The list's selection: none while a tool is open, else the window's key.
    std::optional<std::string> selection() const;
    // A key closes an open tool and becomes the window's key; none changes nothing.
    void select(const std::optional<std::string>& key);

    // A list row by its key, a tool button by its open tool.
    bool isSelected(const SidebarRow& row) const;
    // The row index that shows as selected, if any.
    std::optional<std::size_t> selectedIndex() const;

    // A click on the row at `index`: chooses a list row, presses a button. Headers, the filter
    // field and the note do nothing.
    void activate(std::size_t index);
    // Moves the selection to the next (or previous) selectable row; from no selection, to the first.
    void step(bool forward);

    std::vector<SidebarMenuItem> contextMenu(std::size_t index) const;

    // Drops: texts of plain-text drag items.
    bool acceptsDrop(std::size_t index) const;
    // Whether the row takes these dragged texts: only some plug-ins.
    bool acceptsDrop(std::size_t index, const std::vector<std::string>& texts) const;
    bool drop(std::size_t index, const std::vector<std::string>& texts);

    // The maker row at `index` as the view draws it; none for other rows.
    std::optional<ManufacturerSidebarRow> manufacturerRow(std::size_t index) const;

    std::string manufacturerSearch() const { return bindings_.manufacturerSearch.get(); }
    void setManufacturerSearch(const std::string& text) { bindings_.manufacturerSearch.set(text); }

    const SidebarActions& actions() const { return actions_; }

private:
    void deleteFolder(const std::string& id) const;
    void deleteSearch(const std::string& id) const;

    SidebarBindings bindings_;
    SidebarActions actions_;
    std::vector<SidebarRow> rows_;
    std::vector<SavedPluginSearch> savedSearches_;
};

} // namespace qel
