#pragma once
// One entry of the library sidebar as the list shows it: a section header, a selectable row with
// its selection key, a button (workspace tool, the health window, the new folder), the maker
// filter field or the note that no maker matches. Texts are UTF-8; fixed titles are string-table
// keys that the view looks up, user-given names and maker names are shown as they are.

#include "Orrelin/Store/UIRequests.h"

#include <cstddef>
#include <optional>
#include <string>

namespace qel {

enum class SidebarSection { library, tools, folders, daws, savedSearches, makers, management };

enum class SidebarRowKind {
    header,
    // A selectable row with a selection key; it may carry a count.
    item,
    toolButton,
    windowButton,
    newFolderButton,
    makerFilter,
    noMakers,
};

// What a row stands for beyond its key, for context menus and drops.
enum class SidebarRowSubject { none, folder, savedSearch, maker };

struct SidebarRow {
    SidebarRowKind kind = SidebarRowKind::item;
    SidebarSection section = SidebarSection::library;
    std::string title;
    // Fixed titles go through the string table; names the user or a maker gave never do.
    bool localizable = true;
    std::string symbol;
    std::optional<std::size_t> count;
    std::optional<std::string> key;
    std::optional<WorkspaceTool> tool;
    std::string help;
    SidebarRowSubject subject = SidebarRowSubject::none;
    // The folder id, saved-search id or maker name the row stands for.
    std::string subjectID;
    // Maker rows: pinned to the top of the list.
    bool favorite = false;

    bool selectable() const { return kind == SidebarRowKind::item && key.has_value(); }
    bool operator==(const SidebarRow&) const = default;
};

} // namespace qel
