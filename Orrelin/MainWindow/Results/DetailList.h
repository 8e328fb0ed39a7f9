#pragma once
// The narrow plug-in list beside the detail browser, without its drawing: the way back to the
// overview, the maker options, the category chips and their summary, the count row, the compact
// rows of the results and where the list scrolls when the selection changes from elsewhere.

#include "Orrelin/MainWindow/Browser/BrowserContext.h"
#include "Orrelin/MainWindow/Cards/PluginListRows.h"

#include <QString>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qel {

class DetailList {
public:
    struct Chip {
        std::string category; // raw value
        QString accessibleName;
        bool active = false;
        bool operator==(const Chip&) const = default;
    };

    static inline const QString backTitle = QStringLiteral("Zurück zur Übersicht");
    static inline const QString backHelp = QStringLiteral("Zur Pluginübersicht (Ctrl+Escape)");
    static inline const QString backAccessibleName = QStringLiteral("Zurück zur Pluginübersicht");
    static inline const std::string backChevron = "chevron.left";
    static inline const QString noResults = QStringLiteral("Keine Treffer. Filter anpassen.");
    static inline const QString resetTitle = QStringLiteral("Zurücksetzen");

    explicit DetailList(BrowserContext context) : context_(std::move(context)) {}

    // The overview the back button returns to: cards or rows.
    std::string backSymbol() const;
    void back();

    // "Alle Hersteller", then every maker group of the visible plug-ins.
    std::vector<std::string> makerOptions() const;
    void chooseMaker(const std::string& maker);

    std::vector<Chip> chips() const;
    void toggle(const std::string& category);
    // The chosen categories' abbreviations and " · UND"; none while no category is chosen.
    std::optional<QString> categorySummary() const;
    void resetCategories();

    QString count() const;
    bool showsNoResults() const;

    // The results as compact list rows; the list's identity is `scope()`.
    std::vector<PluginListEntry> rows() const;
    std::string scope() const;

    // A click in this list: the row selection; the window turns one plug-in into the detail.
    void select(std::set<std::string> rowIDs);

    // Where the list scrolls for the current selection (the row id to centre), or none. Clears a
    // selection that came from this very list.
    std::optional<std::string> scrollTarget();

    const BrowserContext& context() const { return context_; }

private:
    BrowserContext context_;
};

} // namespace qel
