#pragma once
// Paints the rows of the library list (family rows and plain rows, regular or compact) and turns
// clicks on a row's parts into the row's actions.

#include "Orrelin/MainWindow/Cards/CardArtworkLoader.h"
#include "Orrelin/MainWindow/Cards/ControlHover.h"
#include "Orrelin/MainWindow/Cards/ItemViewClickRegions.h"
#include "Orrelin/MainWindow/Cards/PluginCardActions.h"
#include "Orrelin/MainWindow/Cards/PluginListRow.h"
#include "Orrelin/StyleKit/CategoryBadges.h"

#include <QStyledItemDelegate>
#include <optional>

class QMenu;

namespace qel {

class Pasteboard;
class Store;

class PluginRowSource {
public:
    virtual ~PluginRowSource() = default;
    virtual const PluginListEntry* rowEntry(const QModelIndex& index) const = 0;
};

struct PluginRowLayout {
    enum class Part {
        none,
        surface,
        chevron,
        artwork,
        name,
        maker,
        category,
        copy,
        insert,
        channelMenu,
        favorite
    };
    struct Hit {
        Part part = Part::none;
        int index = -1;
        bool operator==(const Hit&) const = default;
    };

    QRectF row;
    std::optional<QRectF> chevron;
    std::optional<QRectF> artwork;
    QRectF name;
    QRectF maker;
    std::optional<QRectF> badges;       // under the name (compact) or in the category column
    CategoryBadges::Layout badgeLayout; // relative to `badges`
    std::optional<QRectF> formats;
    QRectF copy;
    QRectF insert;
    // The chevron of the insert action's side menu, right after the insert button.
    std::optional<QRectF> channelMenu;
    QRectF favorite;

    Hit hit(const QPointF& point) const;
};

class PluginRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Context {
        Store& store;
        CardArtworkLoader& artwork;
        Pasteboard& pasteboard;
        const PluginRowSource& source;
    };

    PluginRowDelegate(Context context, PluginCardActions actions, QObject* parent = nullptr);

    void setCompact(bool compact) { compact_ = compact; }
    bool compact() const { return compact_; }
    // The window's and the sidebar's widths, for the category column.
    void setWidths(qreal windowWidth, qreal sidebarWidth) {
        windowWidth_ = windowWidth;
        sidebarWidth_ = sidebarWidth;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    PluginRowLayout layout(const PluginListRow& row, const QRectF& bounds) const;
    void activate(const PluginListEntry& entry, const PluginRowLayout::Hit& hit,
                  Qt::KeyboardModifiers modifiers);

    // The row's double- and triple-click region: the name (and the small picture) of a plain row,
    // the label of a family row.
    std::optional<ItemViewClickRegions::ItemRegion> clickRegion(const QModelIndex& index,
                                                                const QRect& rect) const;

    // The accessibility label of the row's control at a point of the item; empty elsewhere.
    QString accessibilityLabelAt(const PluginListEntry& entry, const QRectF& bounds,
                                 const QPointF& point) const;
    // The insert action's side menu, opened at a global point under `parent`.
    QMenu* openChannelMenu(const PluginListEntry& entry, QWidget* parent, const QPoint& at) const;

    // The row's details and insert actions.
    void openDetails(const PluginListEntry& entry) const;
    void insert(const PluginListEntry& entry) const;

private:
    CategoryBadges badges(const PluginListRow& row, bool underName) const;

    Context context_;
    PluginCardActions actions_;
    bool compact_ = false;
    qreal windowWidth_ = 1320;
    qreal sidebarWidth_ = 260;
    std::optional<std::pair<QPersistentModelIndex, PluginRowLayout::Hit>> pressed_;
    // The pointer over the insert action's chevron, for its hover look.
    mutable ControlHover channelHover_;
};

} // namespace qel
