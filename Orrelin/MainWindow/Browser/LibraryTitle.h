#pragma once
// The title of the library's current scope, as the browser header and the narrow scope menu show it.

#include "Orrelin/MainWindow/Content/ContentViewState.h"

#include <QString>
#include <string>

namespace qel {

struct Library;

struct LibraryTitle {
    // A saved search's or folder's name, a DAW's title, the maker filter, a format, one of the fixed
    // section titles, else "Alle Plugins".
    static std::string title(const ContentViewState& state, const Library& library);
    // Fixed titles go through the string table; names the user gave and maker names never do.
    static QString displayed(const ContentViewState& state, const Library& library);
    // The heading of the card grid: "Plugins" in place of "Alle Plugins".
    static QString heading(const ContentViewState& state, const Library& library);
};

} // namespace qel
