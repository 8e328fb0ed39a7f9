#pragma once
// The header of the library browser: the title with the card-size and view pickers, the search
// box, the filter and sort menus with the selection summary, the category chips, the summary of
// several chosen categories and, while several rows are selected, the selection bar. The rows are
// worked out here from the window's state; the view only draws them.

#include "Orrelin/MainWindow/Browser/BrowserContext.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qel {

struct BrowserControlsRows {
    struct CategoryChip {
        std::string name;
        bool active = false;
        QString accessibilityLabel;
        QString help;
        bool operator==(const CategoryChip&) const = default;
    };
    struct SelectionBar {
        QString count; // "3 ausgewählt"
        bool actionsEnabled = true;
        bool operator==(const SelectionBar&) const = default;
    };

    // The card grid has a title row; the list moves its picker into the search row and its title
    // into the menu row.
    bool titleRow = true;
    QString heading;
    // Offered only with the card grid.
    bool cardSizePicker = true;
    bool viewPickerInSearchRow = false;
    int searchRowTopInset = 8;
    std::optional<QString> menuRowCaption;
    // Takes room only while a user folder is selected.
    bool folderAddButton = false;
    bool allChipActive = true;
    std::vector<CategoryChip> categoryChips;
    // Two or more categories chosen: their abbreviations and " · alle Funktionen".
    std::optional<QString> categorySummary;
    std::optional<SelectionBar> selectionBar;

    bool operator==(const BrowserControlsRows&) const = default;
};

class BrowserControls {
public:
    struct Sources {
        // The plug-ins the selected rows stand for (families with all members unless flat).
        std::function<std::size_t(const std::set<std::string>& rows)> selectedPluginCount;
    };

    static constexpr int horizontalInset = 18;
    static constexpr int rowSpacing = 10;
    static constexpr int titleTopInset = 12;
    static constexpr int cardSizePickerWidth = 148;
    static constexpr int viewPickerWidth = 82;
    static constexpr int chipRowHeight = 30;
    static inline const QString allChipAccessibilityLabel = QStringLiteral("Alle Kategorien anzeigen");

    BrowserControls(BrowserContext context, Sources sources)
        : context_(std::move(context)), sources_(std::move(sources)) {}

    BrowserControlsRows rows() const;

    // The "Ansicht" picker: stores the view kind and empties every per-maker category choice.
    void setGrid(bool grid);
    // The "Bildgrösse" picker.
    void setCompactArtwork(bool compact);
    // The "Alle" chip.
    void showAllCategories();
    void toggleCategory(const std::string& name);
    void clearSelection();

    const BrowserContext& context() const { return context_; }

private:
    BrowserContext context_;
    Sources sources_;
};

} // namespace qel
