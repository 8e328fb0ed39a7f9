#pragma once
// The one-column layout of a narrow window: what fills the column, the scope menu that stands in
// for the sidebar, the status row under the search, and the two toolbar items of the library
// column (the tools menu and the way back to the wide window).

#include "Orrelin/MainWindow/Browser/BrowserContext.h"
#include "Orrelin/Store/UIRequests.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qel {

enum class NarrowContent { tool, panel, detailBrowser, library };

class NarrowLibrary {
public:
    struct ScopeEntry {
        QString title;
        std::string section;
        bool operator==(const ScopeEntry&) const = default;
    };
    struct ToolEntry {
        QString title;
        WorkspaceTool tool;
        bool operator==(const ToolEntry&) const = default;
    };
    struct Sources {
        std::function<std::size_t()> resultCount;
        std::function<void(double width, double height)> resizeMainWindow;
    };

    static inline const QString toolsTitle = QStringLiteral("Werkzeuge");
    static inline const std::string toolsSymbol = "wrench.and.screwdriver";
    static inline const QString widenTitle = QStringLiteral("Breite Bibliothek");
    static inline const std::string widenSymbol = "arrow.left.and.right";
    static inline const QString noResultsTitle = QStringLiteral("Keine Treffer");
    static inline const QString categoryResetHelp = QStringLiteral("Kategorien zurücksetzen");

    // First matching: an open tool, a panel section, the open inspector, else the library column.
    static NarrowContent content(const ContentViewState& state, std::optional<WorkspaceTool> tool);

    NarrowLibrary(BrowserContext context, Sources sources)
        : context_(std::move(context)), sources_(std::move(sources)) {}

    QString scopeLabel() const;
    std::vector<ScopeEntry> scopeEntries() const;
    // Sets only the section (and, for "Alle Plugins", clears the maker filter); the window reacts.
    void chooseScope(std::size_t index);

    // The categories' abbreviations while any is chosen; the button empties them.
    std::optional<QString> categoryReset() const;
    void resetCategories();

    QString resultCount() const;
    bool showsNoResults() const { return count() == 0; }

    static std::vector<ToolEntry> toolEntries();
    void chooseTool(WorkspaceTool tool);
    // Back above the layout threshold.
    void widenWindow();

private:
    std::size_t count() const { return sources_.resultCount ? sources_.resultCount() : 0; }

    BrowserContext context_;
    Sources sources_;
};

} // namespace qel
