#pragma once
// The browser header drawn from BrowserControls' rows. The search box, the folder add button and
// the sub-type chips are the window's; the view places them.

#include "Orrelin/MainWindow/Browser/BrowserControls.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace qel {

class CategoryChipRow;
class FilterMenu;
class MainWindowSlot;
class MenuLabelButton;
class SortMenuButton;
class StudioSegmentedPickerWidget;

struct BrowserControlsParts {
    std::shared_ptr<BrowserControls> controls;
    std::shared_ptr<FilterMenu> filterMenu;
    SortMenuButton* sortMenu = nullptr;
    QWidget* searchBox = nullptr;
    // The selection summary of the menu row (the activity label of the results).
    std::function<QString()> selectionSummary;
    // The selection actions for the selected rows.
    std::function<void(QMenu&)> selectionActions;
};

class BrowserControlsView : public QWidget {
    Q_OBJECT
public:
    explicit BrowserControlsView(BrowserControlsParts parts, QWidget* parent = nullptr);

    // Shows the rows for the state as it is now.
    void refresh();
    const BrowserControlsRows& rows() const { return rows_; }

    MainWindowSlot& folderAddButton() const { return *folderAdd_; }
    MainWindowSlot& subtypeChips() const { return *subtypes_; }
    QLabel* heading() const { return heading_; }
    QLabel* caption() const { return caption_; }
    QLabel* selectionSummary() const { return selectionSummary_; }
    QLabel* categorySummary() const { return summary_; }
    CategoryChipRow* chips() const { return chips_; }
    MenuLabelButton* filterButton() const { return filter_; }
    QWidget* selectionBar() const { return selectionBar_; }
    QLabel* selectionCount() const { return selectionCount_; }
    QToolButton* selectionActions() const { return actions_; }
    QPushButton* clearSelection() const { return clear_; }
    StudioSegmentedPickerWidget* cardSizePicker() const { return cardSize_; }
    // The picker shown in the title row (grid) or the search row (list).
    StudioSegmentedPickerWidget* viewPicker() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BrowserControlsParts parts_;
    BrowserControlsRows rows_;
    QVBoxLayout* column_;
    QWidget* titleRow_;
    QLabel* heading_;
    MainWindowSlot* folderAdd_;
    StudioSegmentedPickerWidget* cardSize_;
    StudioSegmentedPickerWidget* titleViewPicker_;
    QWidget* searchRow_;
    StudioSegmentedPickerWidget* searchViewPicker_;
    MenuLabelButton* filter_;
    QLabel* caption_;
    QLabel* selectionSummary_;
    CategoryChipRow* chips_;
    MainWindowSlot* subtypes_;
    QLabel* summary_;
    QWidget* divider_;
    QWidget* selectionBar_;
    QLabel* selectionCount_;
    QToolButton* actions_;
    QPushButton* clear_;
};

} // namespace qel
