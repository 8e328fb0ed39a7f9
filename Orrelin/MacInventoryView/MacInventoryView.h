#pragma once
// The Mac comparison tool: a header with the export of the result and of this computer's own
// inventory, the two sides with their imports and drop targets, the last import message, and once
// both sides have an inventory the search, the status filter and the rows grouped by status; a
// note on what an inventory file holds closes it. Its layout follows the width it is given.

#include "Orrelin/MacInventoryView/MacInventoryViewModel.h"

#include <QWidget>
#include <memory>

class QBoxLayout;
class QComboBox;
class QLabel;
class QListView;
class QStackedWidget;
class QVBoxLayout;

namespace qel {

class ComparisonExportMenu;
class ComparisonSearchField;
class MacInventoryExportButton;
class MacInventoryResultModel;
class MacInventorySourcePane;
class Store;
class StudioSegmentedPickerWidget;

class MacInventoryView : public QWidget {
    Q_OBJECT
public:
    MacInventoryView(Store& store, MacInventorySession& session, QWidget* parent = nullptr);
    ~MacInventoryView() override;

    MacInventoryViewModel& model() const { return *model_; }
    // The parts, for the window and for tests.
    MacInventorySourcePane& pane(MacInventorySide side) const;
    MacInventorySourcePane& card(MacInventorySide side) const;
    ComparisonExportMenu* exportMenu() const { return exportMenu_; }
    MacInventoryExportButton* exportButton() const { return exportButton_; }
    ComparisonSearchField* searchField() const { return search_; }
    QComboBox* filterMenu() const { return filterMenu_; }
    StudioSegmentedPickerWidget* filterSegments() const { return filterSegments_; }
    MacInventoryResultModel& results() const { return *results_; }
    QListView* list() const { return list_; }
    // The texts of the labels shown now.
    QStringList visibleTexts() const;
    // Moves the caret into the search field while a comparison shows; false otherwise.
    bool focusSearch();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void refreshFilter(const std::map<MacInventory::Status, std::size_t>& counts);
    void refreshExportMenu(bool comparing);

    std::unique_ptr<MacInventoryViewModel> model_;
    QVBoxLayout* page_;
    QBoxLayout* header_;
    QLabel* hint_;
    QWidget* headerSpace_;
    QWidget* exportHolder_;
    ComparisonExportMenu* exportMenu_ = nullptr;
    MacInventoryExportButton* exportButton_;
    QWidget* panes_;
    QBoxLayout* paneLayout_;
    QWidget* cards_;
    std::map<MacInventorySide, MacInventorySourcePane*> paneOf_;
    std::map<MacInventorySide, MacInventorySourcePane*> cardOf_;
    QLabel* error_;
    QWidget* searchRow_;
    ComparisonSearchField* search_;
    QLabel* hits_;
    QWidget* resultsBox_;
    QWidget* filterRow_;
    QLabel* filterLabel_;
    QComboBox* filterMenu_;
    StudioSegmentedPickerWidget* filterSegments_ = nullptr;
    QStringList filterTitles_;
    QStackedWidget* resultStack_;
    QListView* list_;
    MacInventoryResultModel* results_;
    QWidget* empty_;
    QLabel* emptySymbol_;
    QLabel* emptyTitle_;
    QLabel* note_;
    bool showing_ = false;
    bool refreshing_ = false;
};

} // namespace qel
