#pragma once
// The grid of plug-in cards: an item view that lays out section headers and cards itself and
// paints only what is in view, so a library of many thousand cards scrolls as fast as a few.

#include "Orrelin/MainWindow/Results/BrowserResultsModel.h"
#include "Orrelin/MainWindow/Results/TileGridLayout.h"

#include <QAbstractItemView>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace qel {

class TileGridView final : public QAbstractItemView {
    Q_OBJECT
public:
    struct HeaderActions {
        std::function<void(const ManufacturerHeader&)> onlyThisMaker;
        std::function<void(const ManufacturerHeader&)> showAll;
        std::function<void(const ManufacturerHeader&, const std::string& category)> toggle;
    };

    TileGridView(BrowserResultsModel& model, PluginTileDelegate& delegate, QWidget* parent = nullptr);

    void setCompact(bool compact);
    void setSelectedRows(const std::set<std::string>* selection) { selection_ = selection; }
    void setHeaderActions(HeaderActions actions) { headerActions_ = std::move(actions); }
    // A keyboard move selects the card moved to, as a click with Shift (and Command) would.
    void setKeyboardSelect(std::function<void(const std::string& cardID, bool command, bool shift)> select) {
        keyboardSelect_ = std::move(select);
    }

    const TileGridLayout& gridLayout() const { return layout_; }
    void relayout();

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

    // Where the header's buttons lie, in the header's own rectangle.
    struct HeaderHit {
        enum class Part { none, onlyThisMaker, all, badge };
        Part part = Part::none;
        std::string category;
    };
    static HeaderHit headerHit(const ManufacturerHeader& header, const QRect& rect, const QPoint& point);
    static int headerHeight(const GridItem& item);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void paintHeader(QPainter& painter, const GridItem& item, const QRect& rect) const;

    BrowserResultsModel& model_;
    PluginTileDelegate& delegate_;
    TileGridLayout layout_;
    bool compact_ = true;
    const std::set<std::string>* selection_ = nullptr;
    QPersistentModelIndex hovered_;
    HeaderActions headerActions_;
    std::function<void(const std::string&, bool, bool)> keyboardSelect_;
};

} // namespace qel
