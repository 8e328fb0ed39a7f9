#pragma once
// The results area of the library browser: an empty state, the tile grid or the list of rows,
// over the window's state. The window owns the state and tells the view to refresh after it
// changed; every click writes the state and reports through `changed`.

#include "Orrelin/MainWindow/Cards/ItemViewClickRegions.h"
#include "Orrelin/MainWindow/DragDrop/ItemViewDragDrop.h"
#include "Orrelin/MainWindow/Results/BrowserResultsModel.h"
#include "Orrelin/MainWindow/Results/TileGridView.h"

#include <QListView>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>

class QLabel;
class QStackedLayout;

namespace qel {

class InsertConfirmations;
class Pasteboard;

struct BrowserResultsContext {
    Store& store;
    ContentViewState& state;
    const ContentViewSettings& settings;
    CardArtworkLoader& artwork;
    const InsertConfirmations& confirmations;
    Pasteboard& pasteboard;
    // The current moment, for the activity lines.
    std::function<Date()> now;
};

struct BrowserResultsActions {
    std::function<void(const Plugin& plugin, int tab)> open;
    std::function<void(const Plugin& plugin)> findImages;
    std::function<void(const std::string& manufacturer)> browseManufacturer;
    std::function<void(const std::string& category)> browseCategory;
    // The context menu of the selection actions for these row ids.
    std::function<void(const std::set<std::string>& rowIDs, const QPoint& globalPosition)> selectionMenu;
    // The empty folder's add button.
    std::function<QWidget*()> folderAddButton;
    // The state changed through this view.
    std::function<void()> changed;
};

class BrowserResultsView final : public QWidget {
    Q_OBJECT
public:
    BrowserResultsView(BrowserResultsContext context, BrowserResultsActions actions,
                       QWidget* parent = nullptr);
    ~BrowserResultsView() override;

    // Rebuilds from the state; keeps the scroll position unless the results scope changed.
    void refresh();

    TileGridView& grid() const { return *grid_; }
    QListView& list() const { return *list_; }
    BrowserResultsModel& model() { return model_; }
    // The double/triple click regions of the grid's cards and the list's rows.
    std::optional<ItemViewClickRegions::ItemRegion> gridRegion(const QModelIndex& index,
                                                               const QRect& rect) const;
    std::optional<ItemViewClickRegions::ItemRegion> listRegion(const QModelIndex& index,
                                                               const QRect& rect) const;
    // The empty state shown, if any.
    std::optional<EmptyResults> emptyState() const { return empty_; }
    // Cards and rows as drag sources and drop targets.
    const ItemViewDragDrop& gridDrops() const { return *gridDrops_; }
    const ItemViewDragDrop& listDrops() const { return *listDrops_; }
    static constexpr qreal listRowCornerRadius = 6;
    using DragIDs = std::function<std::vector<std::string>(const std::string& rowID, const std::string& own)>;
    // A list row as a drag source: its plug-ins, its name, and categories only as drops.
    static ItemViewDragDrop::Item listDragItem(const PluginListEntry& row, DragIDs dragIDs);

private:
    PluginCardActions cardActions();
    void setUpDragAndDrop();
    std::vector<std::string> dragIDs(const std::string& rowID, const std::string& own) const;
    void select(const std::string& rowID, bool command, bool shift);
    void contextMenu(const std::string& rowID, const QPoint& position);

    BrowserResultsContext context_;
    BrowserResultsActions actions_;
    BrowserResultsModel model_;
    std::unique_ptr<PluginTileDelegate> tileDelegate_;
    std::unique_ptr<PluginRowDelegate> rowDelegate_;
    std::unique_ptr<QStyledItemDelegate> listDelegate_;
    TileGridView* grid_ = nullptr;
    QListView* list_ = nullptr;
    ItemViewDragDrop* gridDrops_ = nullptr;
    ItemViewDragDrop* listDrops_ = nullptr;
    QWidget* emptyPage_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptySymbol_ = nullptr;
    QLabel* emptyDescription_ = nullptr;
    QWidget* folderButton_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    std::optional<EmptyResults> empty_;
    std::string shownScope_;
    std::vector<std::string> listOrder_;
};

} // namespace qel
