#pragma once
// The detail list drawn: the back button, the search, the maker select, the filter fields, the
// category chips with their summary, the count and sort row and the compact rows of the results.
// The window owns the state and calls refresh() after it changed.

#include "Orrelin/MainWindow/DragDrop/ItemViewDragDrop.h"
#include "Orrelin/MainWindow/Results/BrowserResultsModel.h"
#include "Orrelin/MainWindow/Results/DetailList.h"

#include <QListView>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>

class QLabel;
class QPushButton;
class QGridLayout;

namespace qel {

class CardArtworkLoader;
class FilterFieldsView;
class LibrarySearchBar;
class MainWindowSlot;
class Pasteboard;
class Scheduler;
class SortMenuButton;
class StudioSelectModel;
class StudioSelectWidget;

struct DetailListServices {
    Scheduler& scheduler;
    CardArtworkLoader& artwork;
    Pasteboard& pasteboard;
    // The context menu of the selection actions for these row ids.
    std::function<void(const std::set<std::string>& rowIDs, const QPoint& globalPosition)> selectionMenu;
    std::function<void(const std::string& manufacturer)> browseManufacturer;
    std::function<void(const std::string& category)> browseCategory;
    // The formats of the sidebar's DAW, for the format field.
    std::function<std::optional<std::vector<PluginFormat>>()> compatibleFormats;
};

class DetailListView final : public QWidget {
    Q_OBJECT
public:
    DetailListView(BrowserContext context, DetailListServices services, QWidget* parent = nullptr);
    ~DetailListView() override;

    // Hidden, the list is filled when it is next shown.
    void refresh();

    DetailList& model() { return model_; }
    QPushButton* backButton() const { return back_; }
    QListView& list() const { return *list_; }
    BrowserResultsModel& rows() { return rows_; }
    QLabel* count() const { return count_; }
    QLabel* noResults() const { return empty_; }
    QWidget* summaryRow() const { return summaryRow_; }
    QPushButton* resetButton() const { return reset_; }
    const std::vector<QPushButton*>& chipButtons() const { return chips_; }
    // Where the window places its sub-type chips of the current scope.
    MainWindowSlot& subtypeChips() const { return *subtypes_; }
    const ItemViewDragDrop& listDrops() const { return *listDrops_; }
    // The row the scroll task centred last, for tests.
    const std::string& lastScrollTarget() const { return lastScroll_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    PluginCardActions rowActions();
    void scheduleScroll();
    std::shared_ptr<StudioSelectModel> makerSelect();

    DetailList model_;
    DetailListServices services_;
    BrowserResultsModel rows_;
    std::unique_ptr<PluginRowDelegate> delegate_;
    QPushButton* back_ = nullptr;
    QLabel* backView_ = nullptr;
    LibrarySearchBar* search_ = nullptr;
    StudioSelectWidget* maker_ = nullptr;
    FilterFieldsView* filters_ = nullptr;
    std::vector<QPushButton*> chips_;
    MainWindowSlot* subtypes_ = nullptr;
    QWidget* summaryRow_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* reset_ = nullptr;
    QLabel* count_ = nullptr;
    SortMenuButton* sort_ = nullptr;
    QListView* list_ = nullptr;
    ItemViewDragDrop* listDrops_ = nullptr;
    QLabel* empty_ = nullptr;
    std::vector<std::string> order_;
    std::string shownScope_;
    std::optional<std::string> lastSelected_;
    std::string lastScroll_;
    bool stale_ = true;
    std::shared_ptr<int> scrollGeneration_ = std::make_shared<int>(0);
};

} // namespace qel
