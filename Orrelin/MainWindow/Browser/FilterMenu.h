#pragma once
// The filter menu of the browser: maker, format, channel layout, Pro Tools DSP, categories and the
// grouping of the library, the active filters summed up in its label. Every choice goes through the
// window's filter edits, so each one also empties the per-maker categories.

#include "Orrelin/MainWindow/Browser/BrowserContext.h"
#include "PluginCore/Model/PluginFormat.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class FilterMenu {
public:
    struct Choice {
        QString title;
        bool checkable = true; // false for the "Alle Kategorien" button
        bool checked = false;
        bool operator==(const Choice&) const = default;
    };
    struct Item {
        enum class Kind { manufacturer, format, channels, engine, categories, grouping };
        Kind kind;
        QString title;
        // A submenu of toggles rather than a single choice.
        bool submenu = false;
        std::vector<Choice> choices;
        bool operator==(const Item&) const = default;
    };

    struct Sources {
        // The maker group names in the window's order.
        std::function<std::vector<std::string>()> makers;
        // The formats of the sidebar's DAW selection; none offers all six.
        std::function<std::optional<std::vector<PluginFormat>>()> compatibleFormats;
    };

    static inline const std::string labelSymbol = "line.3.horizontal.decrease";
    static inline const QString accessibilityLabel = QStringLiteral("Bibliothek filtern und sortieren");

    FilterMenu(BrowserContext context, Sources sources)
        : context_(std::move(context)), sources_(std::move(sources)) {}

    // "Filter", or "Filter · " and the summary of the set format, channel and engine filters.
    QString label() const;
    std::vector<Item> items() const;
    // Does what the choice at `choice` of the item at `item` stands for, then tells the window.
    void choose(std::size_t item, std::size_t choice);

private:
    std::vector<std::string> makerValues() const;
    std::vector<std::string> formatValues() const;

    BrowserContext context_;
    Sources sources_;
};

} // namespace qel
