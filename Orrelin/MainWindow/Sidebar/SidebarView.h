#pragma once
// The sidebar list of the library window: one painted item view over the sidebar's rows, so a
// library with thousands of makers stays one widget. Clicks, keys, hovering, context menus and
// drops go to the navigation; the maker filter field lies over its row. The view keeps no state
// of the window: after a change elsewhere the owner calls refresh().

#include "Orrelin/MainWindow/Sidebar/SidebarListModel.h"
#include "Orrelin/MainWindow/Sidebar/SidebarNavigation.h"
#include "Orrelin/StyleKit/AdaptiveColor.h"

#include <QListView>
#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace qel {

class PluginSearchInputField;
class Scheduler;
class SidebarDelegate;
class Store;
class StudioSearchFieldWidget;

class SidebarView : public QListView {
    Q_OBJECT
public:
    // `source` gives the current input on every refresh.
    SidebarView(SidebarBindings bindings, SidebarActions actions, std::function<SidebarInput()> source,
                Scheduler& scheduler, QWidget* parent = nullptr);
    ~SidebarView() override;

    // Reads the input again and redraws.
    void refresh();
    // Refreshes whenever the store's library, installed DAWs or open tool change; the window still
    // refreshes after changes of its own state.
    void follow(Store& store);

    SidebarNavigation& navigation() { return navigation_; }
    const SidebarNavigation& navigation() const { return navigation_; }
    SidebarListModel& listModel() const { return *model_; }
    StudioSearchFieldWidget* manufacturerFilter() const { return filter_; }

    // The row under the pointer, and the folder row a drag is over; -1 for none.
    int hoveredRow() const { return hovered_; }
    int dropRow() const { return dropRow_; }
    // The row index of a selection key, or -1.
    int rowOf(const std::string& key) const;
    QRect rowRect(int row) const { return visualRect(model_->index(row)); }

    // The scheme of the paint under way, looked up once for all its rows; none outside painting.
    std::optional<ColorScheme> paintingScheme() const { return paintingScheme_; }

    // The menu a right click on the row would open; null for rows without one.
    std::unique_ptr<QMenu> contextMenuFor(int row);

signals:
    // After a click, key or menu entry that may have changed the window's state.
    void activated();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setHovered(int row);
    void setDropRow(int row);
    void placeFilter();
    void syncFilter();
    void changed();

    SidebarNavigation navigation_;
    std::function<SidebarInput()> source_;
    // The input the rows were last built from.
    SidebarInput shown_;
    SidebarListModel* model_;
    SidebarDelegate* delegate_;
    PluginSearchInputField* filterInput_ = nullptr;
    StudioSearchFieldWidget* filter_ = nullptr;
    std::optional<ColorScheme> paintingScheme_;
    int hovered_ = -1;
    int dropRow_ = -1;
    bool refreshing_ = false;
};

} // namespace qel
